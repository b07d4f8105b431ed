// SHA-256 over bytes that may arrive in pieces (OpenSSL underneath).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace fenrow {

class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void update(std::span<const std::uint8_t> bytes);
    // Ends the computation; call once.
    std::array<std::uint8_t, 32> finish();

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

std::array<std::uint8_t, 32> sha256(std::span<const std::uint8_t> bytes);

// 64 lower-case hexadecimal digits.
std::string toHex(std::span<const std::uint8_t> bytes);

}  // namespace fenrow
