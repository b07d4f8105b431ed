#include "util/base64.hpp"

#include "util/crypto.hpp"

#include <algorithm>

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

bool decodeBase64InPlace(std::string& text) {
    if (!isPaddedBase64(text)) return false;
    // Piece by piece: the bytes of a piece are never longer than its text, so
    // they land on text already read, and only one piece is held twice.
    constexpr std::size_t kPieceText = 64 * 1024;  // a multiple of 4: only the last piece holds padding
    std::size_t written = 0;
    for (std::size_t read = 0; read < text.size(); read += kPieceText) {
        const std::size_t length = std::min(kPieceText, text.size() - read);
        auto piece = crypto::base64Decode(std::string_view(text).substr(read, length));
        if (!piece) return false;  // not after the shape check above
        std::copy(piece->begin(), piece->end(), text.begin() + static_cast<std::ptrdiff_t>(written));
        written += piece->size();
    }
    text.resize(written);
    return true;
}

}  // namespace fenrow
