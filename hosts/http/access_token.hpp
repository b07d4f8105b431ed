// The secret that lets the page, and only the page, call the bridge in
// browser mode. It travels in the printed address's fragment (which browsers
// never send) and comes back in each call's Authorization header.
#pragma once

#include <string>

#include "util/result.hpp"

namespace fenrow {

// 32 random bytes from the system's generator, as 64 lower-case hex digits.
Result<std::string> newAccessToken();

// True for a token this program could have made: 64 hex digits.
bool looksLikeAccessToken(const std::string& token);

}  // namespace fenrow
