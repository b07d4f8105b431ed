// The "fenrow" URI scheme that serves the embedded page to the web view, and
// the one origin the window ever shows: fenrow://app.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string_view>

#include "hosts/assets.hpp"

namespace fenrow::gtk {

inline constexpr const char* kAppScheme = "fenrow";
inline constexpr const char* kAppPageUri = "fenrow://app/";

// Finds a page file by path; runWindowHost passes findAsset.
using PageFiles = std::function<const Asset*(std::string_view path)>;

// True when uri belongs to the app's own origin, fenrow://app.
bool isAppUri(std::string_view uri);

// Serves pageFiles (plus "/host.js") under fenrow://app and registers the
// scheme as secure (so local storage and the camera are available) and
// CORS-enabled (without which WebKit refuses to load it as a top-level page).
void registerAppScheme(WebKitWebContext* context, PageFiles pageFiles);

}  // namespace fenrow::gtk
