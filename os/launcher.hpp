// Starting other programs: the default-program launcher (xdg-open) and fresh
// processes of our own executable. Programs are started directly with
// posix_spawn, never through a shell, so no argument is ever interpreted.
#pragma once

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.hpp"

namespace fenrow {

// Starts program with the given arguments (argv[0] is the program itself) and
// returns at once. When program has no "/", it is looked up in PATH. The child
// gets default signal handling, an empty signal mask and no descriptors but
// 0, 1 and 2. A background thread reaps it. Fails with the start error.
Result<void> startProcess(const std::string& program, const std::vector<std::string>& arguments);

// Opens a file or an address in its default program through xdg-open, without
// waiting for that program. Fails when xdg-open cannot be started.
Result<void> openWithShell(const std::string& path);

// True for addresses that belong in the system browser: "http://…" and
// "https://…", in any letter case. Inline, like openInBrowser, because only
// the window module calls them and the program carries no code it does not use.
inline bool isWebAddress(const std::string& url) {
    auto startsWithNoCase = [&](std::string_view prefix) {
        if (url.size() < prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        }
        return true;
    };
    return startsWithNoCase("http://") || startsWithNoCase("https://");
}

// Opens a web address in the system browser; anything but http(s) is refused.
inline Result<void> openInBrowser(const std::string& url) {
    if (!isWebAddress(url)) return fail("only web addresses open in the browser");
    return openWithShell(url);
}

}  // namespace fenrow
