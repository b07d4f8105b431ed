// The page's files, embedded into the executable at build time. The program
// reads nothing of the page from disk at run time.
#pragma once

#include <span>
#include <string_view>

namespace fenrow {

struct Asset {
    std::string_view path;   // relative to frontend/dist, e.g. "index.html", "assets/app.js"
    std::string_view mime;   // e.g. "text/html; charset=utf-8"
    std::string_view bytes;
};

// Every embedded file.
std::span<const Asset> embeddedAssets();

// The file at a path ("" and "/" mean index.html; a leading "/" is ignored), or null.
const Asset* findAsset(std::string_view path);

}  // namespace fenrow
