// What every system's launcher shares: which addresses belong in the browser.
#include "os/launcher.hpp"

#include <cctype>

namespace fenrow {
namespace {

bool startsWithNoCase(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool isWebAddress(const std::string& url) { return startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://"); }

Result<void> openInBrowser(const std::string& url) {
    if (!isWebAddress(url)) return fail("only web addresses open in the browser");
    return openWithShell(url);
}

}  // namespace fenrow
