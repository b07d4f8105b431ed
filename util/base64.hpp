// Standard Base64 (RFC 4648, with padding) for byte contents sent as JSON text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fenrow {

std::string encodeBase64(const std::vector<std::uint8_t>& bytes);

// Nothing when the text is not padded standard Base64.
std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text);

}  // namespace fenrow
