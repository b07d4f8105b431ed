// Restarting in browser mode: the running server starts its successor on the
// same port with the same access token, so the open page reconnects after it
// reloads. The token goes through the environment, never the command line,
// where other users of the machine could read it.
#pragma once

#include <string>

#include "util/result.hpp"

namespace fenrow {

inline constexpr const char* kInheritedTokenVariable = "FENROW_SERVE_TOKEN";

// Starts this program again as "--serve --port <port>" with the token in the
// environment, without waiting for it. The new process waits for the port.
Result<void> startSuccessor(int port, const std::string& token);

// The token handed over by a predecessor (empty when none or not well formed),
// removed from the environment so that no program we start inherits it.
std::string takeInheritedToken();

}  // namespace fenrow
