// Making and recognising browser mode's access token.
#include "hosts/http/access_token.hpp"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "util/crypto.hpp"

namespace fenrow {

Result<std::string> newAccessToken() {
    std::array<std::uint8_t, 32> bytes{};
    crypto::randomBytes(bytes);
    std::string token;
    token.reserve(bytes.size() * 2);
    // Each byte becomes two zero-padded lower-case hex digits (0x0a gives "0a"), so 32 bytes give
    // exactly 64 characters.
    for (unsigned char byte : bytes) fmt::format_to(std::back_inserter(token), "{:02x}", byte);
    return token;
}

// Checks only the token's shape, not that this process issued it; upper-case hex digits are
// refused.
bool looksLikeAccessToken(const std::string& token) {
    return token.size() == 64 &&
           std::all_of(token.begin(), token.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace fenrow
