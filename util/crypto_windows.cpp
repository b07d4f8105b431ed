/*
 * Serves the same primitives from the Windows system libraries: BCryptGenRandom with the
 * system-preferred generator, a byte loop for comparison, CryptBinaryToStringA and
 * CryptStringToBinaryA for Base64, and BCrypt hash objects for SHA-256. Each Base64 call is made
 * twice, first to learn the size and then to fill a buffer of that size. Each Sha256State creates
 * its own hash object from one algorithm provider that the whole process shares.
 */
#include <windows.h>
// after windows.h
#include <bcrypt.h>
#include <wincrypt.h>

#include <climits>
#include <cstdlib>
#include <stdexcept>

#include "util/crypto.hpp"

namespace fenrow::crypto {

void randomBytes(std::span<std::uint8_t> into) {
    while (!into.empty()) {
        // BCryptGenRandom takes a ULONG count, so a larger span is filled in chunks of at most
        // ULONG_MAX.
        const ULONG chunk = into.size() > ULONG_MAX ? ULONG_MAX : static_cast<ULONG>(into.size());
        if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, into.data(), chunk, BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
            std::abort();
        }
        into = into.subspan(chunk);
    }
}

// Every byte is looked at whatever the earlier ones held.
bool constantTimeEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // volatile makes each OR a real store, so every byte is combined and the result is read only
    // after the loop.
    volatile unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        difference = difference | static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

std::string base64Encode(std::string_view bytes) {
    // Empty input returns empty text without calling the system encoder.
    if (bytes.empty()) return std::string();
    // NOCRLF keeps the text free of line breaks.
    const DWORD flags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
    const auto* data = reinterpret_cast<const BYTE*>(bytes.data());
    DWORD size = 0;
    if (!CryptBinaryToStringA(data, static_cast<DWORD>(bytes.size()), flags, nullptr, &size)) std::abort();
    std::string text(size, '\0');
    if (!CryptBinaryToStringA(data, static_cast<DWORD>(bytes.size()), flags, text.data(), &size)) std::abort();
    text.resize(size);  // without the terminating zero
    return text;
}

std::optional<std::string> base64Decode(std::string_view text) {
    if (text.empty()) return std::string();
    DWORD size = 0;
    if (!CryptStringToBinaryA(text.data(), static_cast<DWORD>(text.size()), CRYPT_STRING_BASE64, nullptr, &size,
                              nullptr, nullptr)) {
        return std::nullopt;
    }
    // The first call gave the buffer size needed; the second call replaces size with the count
    // actually written, which resize keeps.
    std::string bytes(size, '\0');
    if (!CryptStringToBinaryA(text.data(), static_cast<DWORD>(text.size()), CRYPT_STRING_BASE64,
                              reinterpret_cast<BYTE*>(bytes.data()), &size, nullptr, nullptr)) {
        return std::nullopt;
    }
    bytes.resize(size);
    return bytes;
}

struct Sha256State::Handle {
    BCRYPT_HASH_HANDLE hash = nullptr;
    ~Handle() {
        if (hash) BCryptDestroyHash(hash);
    }
};

Sha256State::Sha256State() : handle_(std::make_unique<Handle>()) {
    // The provider lives as long as the process: opening it costs more than hashing a page.
    static BCRYPT_ALG_HANDLE algorithm = [] {
        BCRYPT_ALG_HANDLE opened = nullptr;
        // The lambda runs once; a failed open leaves a null handle, so every later construction
        // throws without trying again.
        if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&opened, BCRYPT_SHA256_ALGORITHM, nullptr, 0))) return opened = nullptr;
        return opened;
    }();
    // If this throws, Handle's destructor finds no hash and has nothing to destroy.
    if (!algorithm || !BCRYPT_SUCCESS(BCryptCreateHash(algorithm, &handle_->hash, nullptr, 0, nullptr, 0, 0))) {
        throw std::runtime_error("SHA-256 is unavailable");
    }
}

Sha256State::~Sha256State() = default;

void Sha256State::update(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        // BCryptHashData takes a ULONG length, so large spans go in chunks; the const_cast is only
        // for the parameter's non-const type.
        const ULONG chunk = bytes.size() > ULONG_MAX ? ULONG_MAX : static_cast<ULONG>(bytes.size());
        BCryptHashData(handle_->hash, const_cast<PUCHAR>(bytes.data()), chunk, 0);
        bytes = bytes.subspan(chunk);
    }
}

void Sha256State::finish(std::span<std::uint8_t, 32> digest) {
    BCryptFinishHash(handle_->hash, digest.data(), static_cast<ULONG>(digest.size()), 0);
}

}  // namespace fenrow::crypto
