// The web view's parts: its context (where its storage lives, the app's
// scheme, the sandbox), the content manager (host script and bridge) and its
// settings.
#pragma once

#include <webkit2/webkit2.h>

#include "hosts/gtk/app_scheme.hpp"
#include "hosts/gtk/bridge_channel.hpp"

namespace fenrow::gtk {

// Local storage and caches persist under $XDG_DATA_HOME/Fenrow/webview and
// $XDG_CACHE_HOME/Fenrow/webview (or their defaults under the home folder);
// with neither known, nothing is written to disk at all. Owned by the caller.
WebKitWebContext* newWebContext(PageFiles pageFiles);

// Injects the host script into the page before its own scripts run and
// attaches the bridge. Owned by the caller.
WebKitUserContentManager* newContentManager(BridgeChannel& bridge);

// A web view over both, with the camera available and Fenrow's background.
// A floating widget, as from gtk_*_new.
WebKitWebView* newWebView(WebKitWebContext* context, WebKitUserContentManager* content);

}  // namespace fenrow::gtk
