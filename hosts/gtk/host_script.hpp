// The window's host script: window.fenrowBridge and window.fenrowRuntime (see
// hosts/hosts.hpp), carried over WebKit script messages with replies.
#pragma once

#include <string_view>

namespace fenrow::gtk {

// Script message handler names the script posts to.
inline constexpr const char* kBridgeHandler = "fenrowBridge";
inline constexpr const char* kRuntimeHandler = "fenrowRuntime";

// The script's source. It is injected at document start and also served as
// "/host.js"; running it twice changes nothing.
std::string_view windowHostScript();

}  // namespace fenrow::gtk
