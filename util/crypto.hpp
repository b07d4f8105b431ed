// The few primitives Fenrow takes from the system's cryptography: random
// bytes, SHA-256, Base64 blocks and a comparison whose time does not depend
// on where two secrets differ. OpenSSL serves them on Linux, the system's
// BCrypt and CryptoAPI on Windows; everything above sees only this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace fenrow::crypto {

// Fills the buffer from the system's CSPRNG. A failing CSPRNG leaves us
// unable to make identifiers or tokens that are safe to trust; carrying on
// with predictable ones would be worse than stopping, so it aborts.
void randomBytes(std::span<std::uint8_t> into);

// True when both texts are equal; the time taken depends on their length only.
bool constantTimeEqual(std::string_view a, std::string_view b);

// Padded standard Base64 of the bytes.
std::string base64Encode(std::string_view bytes);
// The bytes of text that is already known to be padded standard Base64;
// nothing when the system's decoder refuses it.
std::optional<std::string> base64Decode(std::string_view text);

// A running SHA-256 computation.
class Sha256State {
public:
    // Throws std::runtime_error when the system offers no SHA-256.
    Sha256State();
    ~Sha256State();
    Sha256State(const Sha256State&) = delete;
    Sha256State& operator=(const Sha256State&) = delete;

    void update(std::span<const std::uint8_t> bytes);
    void finish(std::span<std::uint8_t, 32> digest);

private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
};

}  // namespace fenrow::crypto
