/*
 * Serves the crypto header's primitives from OpenSSL: RAND_bytes for random bytes, CRYPTO_memcmp
 * for comparison, the EVP block encoder and decoder for Base64, and an EVP digest context for
 * SHA-256. Each Sha256State owns one context through Handle, which frees it on destruction.
 */
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>
#include <cstdlib>
#include <stdexcept>

#include "util/crypto.hpp"

namespace fenrow::crypto {

void randomBytes(std::span<std::uint8_t> into) {
    while (!into.empty()) {
        // RAND_bytes takes an int count, so a longer span is filled in chunks of at most INT_MAX.
        const int chunk = into.size() > INT_MAX ? INT_MAX : static_cast<int>(into.size());
        if (RAND_bytes(into.data(), chunk) != 1) std::abort();
        into = into.subspan(static_cast<std::size_t>(chunk));
    }
}

bool constantTimeEqual(std::string_view a, std::string_view b) {
    // Texts of unequal length return false at once; only equal lengths reach CRYPTO_memcmp.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string base64Encode(std::string_view bytes) {
    // Four characters per started group of three bytes, plus the terminating zero EVP_EncodeBlock
    // writes; e.g. 5 bytes give 4*((5+2)/3)+1 = 9, and resize keeps 8.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(written));
    return text;
}

std::optional<std::string> base64Decode(std::string_view text) {
    if (text.empty()) return std::string();
    // Three bytes per four characters; e.g. 8 characters ending in one '=' reserve 6, the decoder
    // reports 6, and 5 are kept.
    std::string bytes(3 * (text.size() / 4), '\0');
    int decoded = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (decoded < 0) return std::nullopt;
    // The block decoder counts padding as zero bytes; drop them.
    std::size_t padding = text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0;
    bytes.resize(static_cast<std::size_t>(decoded) - padding);
    return bytes;
}

struct Sha256State::Handle {
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    ~Handle() { EVP_MD_CTX_free(md); }
};

Sha256State::Sha256State() : handle_(std::make_unique<Handle>()) {
    if (!handle_->md || EVP_DigestInit_ex(handle_->md, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 is unavailable");
    }
}

Sha256State::~Sha256State() = default;

void Sha256State::update(std::span<const std::uint8_t> bytes) {
    if (!bytes.empty()) EVP_DigestUpdate(handle_->md, bytes.data(), bytes.size());
}

void Sha256State::finish(std::span<std::uint8_t, 32> digest) {
    unsigned int length = 0;
    EVP_DigestFinal_ex(handle_->md, digest.data(), &length);
}

}  // namespace fenrow::crypto
