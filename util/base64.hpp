// Standard Base64 (RFC 4648, with padding), the form in which byte contents
// travel between the page and the backend.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fenrow {

std::string encodeBase64(std::span<const std::uint8_t> bytes);

// The bytes, or nothing when the text is not canonical padded Base64.
std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text);

}  // namespace fenrow
