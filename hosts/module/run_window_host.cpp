// The window host as the program starts it: the window module over the
// embedded page, or a pointer to browser mode when there is no window to load.
#include <cstdio>

#include "hosts/hosts.hpp"
#include "hosts/module/window_module.hpp"

namespace fenrow {

int runWindowHost(App& app, const WindowState& window) {
    auto module = loadWindowModule();
    if (!module) {
        std::fprintf(stderr, "Error: %s; start it with --serve to use it in a browser\n", module.error().c_str());
        return 1;
    }
    return (*module)->runWindow(app, window, findAsset);
}

}  // namespace fenrow
