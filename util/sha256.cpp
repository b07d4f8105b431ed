/*
 * Wraps crypto::Sha256State in Sha256's Context, adds a one-call sha256 over a whole span, and
 * renders bytes as lower-case hex.
 */
#include "util/sha256.hpp"

#include "util/crypto.hpp"

namespace fenrow {

struct Sha256::Context {
    crypto::Sha256State state;
};

Sha256::Sha256() : context_(std::make_unique<Context>()) {}

Sha256::~Sha256() = default;

void Sha256::update(std::span<const std::uint8_t> bytes) { context_->state.update(bytes); }

std::array<std::uint8_t, 32> Sha256::finish() {
    // finish fills all 32 bytes through the fixed-extent span.
    std::array<std::uint8_t, 32> digest{};
    context_->state.finish(digest);
    return digest;
}

std::array<std::uint8_t, 32> sha256(std::span<const std::uint8_t> bytes) {
    Sha256 hash;
    hash.update(bytes);
    return hash.finish();
}

std::string toHex(std::span<const std::uint8_t> bytes) {
    constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t byte : bytes) {
        // High nibble first, so the byte 0x3c becomes "3c".
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0xF]);
    }
    return text;
}

}  // namespace fenrow
