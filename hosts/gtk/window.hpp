// The native window: a GTK window holding a WebKit web view that shows the
// embedded page from fenrow://app and carries its bridge to App.
#pragma once

#include "app/app.hpp"
#include "app/config_files.hpp"
#include "hosts/gtk/app_scheme.hpp"

namespace fenrow::gtk {

// Runs the window until it closes (or SIGINT, SIGTERM or SIGHUP arrives),
// with App's start-up, DOM-ready and shutdown hooks; returns the exit code.
// runWindowHost passes the embedded files; tests may pass a page of their own.
int runWindow(App& app, const WindowState& state, PageFiles pageFiles);

}  // namespace fenrow::gtk
