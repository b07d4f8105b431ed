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
    // Piece by piece through a small buffer: the bytes of a piece are never
    // longer than its text, so they land on text already read.
    constexpr std::size_t kPieceText = 64 * 1024;
    std::string piece(3 * kPieceText / 4, '\0');
    std::size_t written = 0;
    for (std::size_t read = 0; read < text.size(); read += kPieceText) {
        const std::size_t length = std::min(kPieceText, text.size() - read);
        int decoded = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(piece.data()),
                                      reinterpret_cast<const unsigned char*>(text.data() + read), static_cast<int>(length));
        if (decoded < 0) return false;  // not after the shape check above
        std::copy_n(piece.data(), static_cast<std::size_t>(decoded), text.data() + written);
        written += static_cast<std::size_t>(decoded);
    }
    std::size_t padding = text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0;
    text.resize(written - padding);
    return true;
}

}  // namespace fenrow
