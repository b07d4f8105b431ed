// The host script browser mode serves as "/host.js": the page's bridge over
// HTTP and the runtime services, as described in hosts/hosts.hpp.
#pragma once

#include <string_view>

namespace fenrow {

std::string_view serveHostScript();

}  // namespace fenrow
