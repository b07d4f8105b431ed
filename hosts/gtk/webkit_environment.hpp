// Environment settings WebKitGTK reads at start-up, chosen before GTK or
// WebKit is initialised.
#pragma once

namespace fenrow::gtk {

// Applies Fenrow's rendering defaults, each only where the user has not set
// the variable: WEBKIT_DISABLE_COMPOSITING_MODE=1 and WEBKIT_DISABLE_DMABUF_RENDERER=1.
void applyWebKitDefaults();

}  // namespace fenrow::gtk
