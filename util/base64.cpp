#include "util/base64.hpp"

#include <openssl/evp.h>

#include <array>

namespace fenrow {
namespace {

constexpr std::array<std::int8_t, 256> decodingTable() {
    std::array<std::int8_t, 256> table{};
    table.fill(-1);
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < alphabet.size(); ++i) table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}

constexpr auto kDecoding = decodingTable();

}  // namespace

std::string encodeBase64(std::span<const std::uint8_t> bytes) {
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    // EVP_EncodeBlock takes an int length, so large inputs go in slices of whole groups.
    constexpr std::size_t slice = 3 * (1 << 20);
    std::size_t written = 0;
    for (std::size_t offset = 0; offset < bytes.size(); offset += slice) {
        std::size_t length = std::min(slice, bytes.size() - offset);
        written += static_cast<std::size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data() + written),
                                                            bytes.data() + offset, static_cast<int>(length)));
    }
    return text;
}

std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t group = 0; group < text.size(); group += 4) {
        bool last = group + 4 == text.size();
        std::uint32_t bits = 0;
        std::size_t digits = last ? 4 - padding : 4;
        for (std::size_t i = 0; i < 4; ++i) {
            std::int8_t value = 0;
            if (i < digits) {
                value = kDecoding[static_cast<unsigned char>(text[group + i])];
                if (value < 0) return std::nullopt;
            }
            bits = bits << 6 | static_cast<std::uint32_t>(value);
        }
        bytes.push_back(static_cast<std::uint8_t>(bits >> 16));
        if (digits > 2) bytes.push_back(static_cast<std::uint8_t>(bits >> 8));
        if (digits > 3) bytes.push_back(static_cast<std::uint8_t>(bits));
        // Bits below the last whole byte must be zero in canonical text.
        if (digits == 2 && (bits & 0xFFFF) != 0) return std::nullopt;
        if (digits == 3 && (bits & 0xFF) != 0) return std::nullopt;
    }
    return bytes;
}

}  // namespace fenrow
