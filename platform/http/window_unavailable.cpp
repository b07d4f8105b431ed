// Stands in for the native window in builds made without it: opening a
// window is refused with a pointer to browser mode.
#include <cstdio>

#include "platform/hosts.hpp"

namespace fenrow {

int runWindowHost(App&, const WindowState&) {
    std::fprintf(stderr, "Error: this build of Fenrow has no window; start it with --serve to use it in a browser\n");
    return 1;
}

}  // namespace fenrow
