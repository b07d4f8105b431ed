// The window host as the program starts it: the window over the embedded page.
// Kept apart from window.cpp so a test window can link without the embedded page.
#include "platform/assets.hpp"
#include "platform/gtk/window.hpp"
#include "platform/hosts.hpp"

namespace fenrow {

int runWindowHost(App& app, const WindowState& window) { return gtk::runWindow(app, window, findAsset); }

}  // namespace fenrow
