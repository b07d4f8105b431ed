// Why both switches are on by default, rather than detected:
//
// - Accelerated compositing draws nothing at all (a blank window) under Xvfb,
//   in virtual machines and with software GL, and detecting those reliably
//   before GTK starts is guesswork. Fenrow's page is a document of forms,
//   tables and a few canvases; it gains nothing visible from compositing.
// - The DMA-BUF renderer fails with EGL errors on a number of drivers (some
//   proprietary ones, older Mesa, remote sessions), again with a blank or
//   crashing web view. The shared-memory path it falls back to is plenty here.
//
// A user who wants either back sets the variable to 0; a set variable is never
// overridden. The web process sandbox is left alone on purpose.
#include "hosts/gtk/webkit_environment.hpp"

#include <cstdlib>

namespace fenrow::gtk {

void applyWebKitDefaults() {
    const bool keepUserValue = false;  // setenv's "overwrite" flag
    ::setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", keepUserValue);
    ::setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", keepUserValue);
}

}  // namespace fenrow::gtk
