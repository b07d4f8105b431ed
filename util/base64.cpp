#include "util/base64.hpp"

#include "util/crypto.hpp"

namespace fenrow {
namespace {

bool isAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// The systems' block decoders skip blanks and accept "=" anywhere; the
// standard form allows neither, so the shape is checked before decoding.
bool isPaddedBase64(std::string_view text) {
    if (text.size() % 4 != 0) return false;
    std::size_t padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
    for (std::size_t i = 0; i < text.size() - padding; ++i) {
        if (!isAlphabet(text[i])) return false;
    }
    return true;
}

}  // namespace

std::string encodeBase64(std::string_view bytes) { return crypto::base64Encode(bytes); }

std::optional<std::string> decodeBase64(std::string_view text) {
    if (!isPaddedBase64(text)) return std::nullopt;
    return crypto::base64Decode(text);
}

}  // namespace fenrow
