// The computer's host name, as the operating system reports it.
#pragma once

#include <optional>
#include <string>

namespace fenrow {

// Nothing when the system cannot tell.
std::optional<std::string> hostName();

}  // namespace fenrow
