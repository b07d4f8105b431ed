// Standard Base64 (RFC 4648, with padding), for byte contents carried in JSON.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fenrow {

std::string encodeBase64(std::string_view bytes);

// The bytes of well-formed padded Base64; nothing for any other text.
std::optional<std::string> decodeBase64(std::string_view text);

// The same, decoded into the text's own memory, so a large content is held
// once rather than as text and bytes together. False, with the text left as
// it was, for anything but well-formed padded Base64.
bool decodeBase64InPlace(std::string& text);

}  // namespace fenrow
