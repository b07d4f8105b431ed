/*
 * Turns random bytes into version 4 UUID strings, singly or in a batch; both paths fill a buffer
 * first, then format each 16-byte slice.
 */
#include "util/uuid.hpp"

#include <cstdint>

#include "util/crypto.hpp"

namespace fenrow {
namespace {

constexpr std::size_t kUuidBytes = 16;

// The canonical text of 16 random bytes, marked as version 4.
std::string formatUuid(const std::uint8_t* random) {
    static constexpr char kHex[] = "0123456789abcdef";
    // Pre-filled with dashes; skipping at leaves them at 8, 13, 18 and 23.
    std::string text(36, '-');
    std::size_t at = 0;
    for (std::size_t i = 0; i < kUuidBytes; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) ++at;  // past a dash
        std::uint8_t byte = random[i];
        if (i == 6) byte = static_cast<std::uint8_t>((byte & 0x0f) | 0x40);  // version 4
        // Top bits become 10, so 0xff turns into 0xbf.
        if (i == 8) byte = static_cast<std::uint8_t>((byte & 0x3f) | 0x80);  // RFC 4122 variant
        text[at++] = kHex[byte >> 4];
        text[at++] = kHex[byte & 0x0f];
    }
    return text;
}

}  // namespace

std::string newUuid() {
    std::uint8_t bytes[kUuidBytes];
    crypto::randomBytes(bytes);
    return formatUuid(bytes);
}

std::vector<std::string> newUuids(std::size_t count) {
    std::vector<std::uint8_t> bytes(count * kUuidBytes);
    crypto::randomBytes(bytes);
    std::vector<std::string> ids;
    ids.reserve(count);
    // Slice i starts at byte i*16; the third reads bytes 32 to 47.
    for (std::size_t i = 0; i < count; ++i) ids.push_back(formatUuid(bytes.data() + i * kUuidBytes));
    return ids;
}

}  // namespace fenrow
