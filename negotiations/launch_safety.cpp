#include "negotiations/launch_safety.hpp"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <vector>

#include "negotiations/file_names.hpp"
#include "negotiations/sniffing.hpp"
#include "os/desktop_types.hpp"
#include "util/text.hpp"

namespace fenrow {
namespace {

constexpr std::string_view kRefusal =
    "this attachment could run as a program, so it can't be opened here; save a copy instead";

// Names the desktop runs, or opens in a browser, whatever type it gives them:
// desktop entries, scripts, executables and installer or application
// packages, web pages and internet shortcuts, macro-enabled documents. Some
// (.pyw, .x86_64) have no type of their own in the desktop's database.
constexpr std::string_view kRunnableExtensions[] = {
    "aarch64", "amd64", "appimage", "application", "appref-ms", "apk", "arm64", "bash", "bat", "bin", "chm",
    "cmd", "com", "command", "cpl", "csh", "deb", "desktop", "docm", "dotm", "elf", "exe", "fish", "flatpak",
    "flatpakref", "flatpakrepo", "gadget", "hta", "htm", "html", "i386", "jar", "jnlp", "js", "jse", "kdelnk",
    "ksh", "lnk", "mht", "mhtml", "mjs", "msc", "msi", "out", "pif", "pl", "potm", "ppsm", "pptm", "ps1",
    "psm1", "py", "pyc", "pyo", "pyw", "rb", "reg", "rpm", "run", "scr", "sh", "shtml", "snap", "svg",
    "svgz", "swf", "url", "vbe", "vbs", "webloc", "website", "wsf", "wsh", "x86", "x86_64", "xht", "xhtml",
    "xlsm", "xltm", "xml", "xsl", "xslt", "zsh",
};

// Types whose files, or files of any of their kinds, the desktop runs or
// renders with scripts. Through the desktop's type tree, "an executable"
// takes in the shell, Python, Perl, Ruby, JavaScript and Lua scripts, and
// "XML" takes in SVG and XHTML.
constexpr std::string_view kRunnableTypes[] = {
    "application/ecmascript",
    "application/hta",
    "application/java-archive",
    "application/javascript",
    "application/vnd.adobe.flash.movie",
    "application/vnd.appimage",
    "application/vnd.debian.binary-package",
    "application/vnd.flatpak",
    "application/vnd.flatpak.ref",
    "application/vnd.flatpak.repo",
    "application/vnd.microsoft.portable-executable",
    "application/vnd.ms-htmlhelp",
    "application/x-appimage",
    "application/x-csh",
    "application/x-deb",
    "application/x-desktop",
    "application/x-elf",
    "application/x-executable",
    "application/x-iso9660-appimage",
    "application/x-java-archive",
    "application/x-java-jnlp-file",
    "application/x-mimearchive",
    "application/x-ms-application",
    "application/x-ms-dos-executable",
    "application/x-ms-shortcut",
    "application/x-msdownload",
    "application/x-msi",
    "application/x-mswinurl",
    "application/x-perl",
    "application/x-php",
    "application/x-pie-executable",
    "application/x-powershell",
    "application/x-python-bytecode",
    "application/x-rpm",
    "application/x-sh",
    "application/x-sharedlib",
    "application/x-shellscript",
    "application/x-shockwave-flash",
    "application/xhtml+xml",
    "application/xml",
    "image/svg+xml",
    "image/svg+xml-compressed",
    "text/html",
    "text/javascript",
    "text/tcl",
    "text/vbscript",
    "text/x-lua",
    "text/x-ms-regedit",
    "text/x-python",
    "text/x-python3",
    "text/x-sh",
    "text/xml",
};

template <std::size_t N>
bool contains(const std::string_view (&set)[N], const std::string& value) {
    return std::find(std::begin(set), std::end(set), value) != std::end(set);
}

std::string extensionOf(const std::string& fileName) {
    auto dot = fileName.rfind('.');
    return dot == std::string::npos ? std::string() : lowerAscii(fileName.substr(dot + 1));
}

std::string bareType(const std::string& type) { return lowerAscii(trimSpace(type.substr(0, type.find(';')))); }

bool startsWith(std::span<const std::uint8_t> content, std::string_view prefix) {
    return content.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), content.begin(),
                      [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; });
}

// Content the desktop runs whatever the file is called: scripts with an
// interpreter line, ELF and Windows executables, and desktop entries (which
// may open with comment lines, so the group header is looked for near the top).
bool looksRunnable(std::span<const std::uint8_t> content) {
    if (startsWith(content, "#!") || startsWith(content, "\x7F" "ELF") || startsWith(content, "MZ")) return true;
    std::string_view top(reinterpret_cast<const char*>(content.data()), std::min<std::size_t>(content.size(), 4096));
    return top.find("[Desktop Entry]") != std::string_view::npos;
}

bool isRunnableType(const std::string& type) {
    const std::string lower = lowerAscii(type);
    // Word, Excel and PowerPoint files that carry macros, in every variant.
    if (lower.find("macroenabled") != std::string::npos) return true;
    if (contains(kRunnableTypes, lower)) return true;
    return std::any_of(std::begin(kRunnableTypes), std::end(kRunnableTypes),
                       [&](std::string_view ancestor) { return desktopTypeIsA(type, std::string(ancestor)); });
}

// Every type the file may be taken for: the stored one, the one its content
// sniffs as, the desktop's own and the MIME table's for its extension.
std::vector<std::string> typesOf(const std::string& fileName, const std::string& mime,
                                 std::span<const std::uint8_t> content) {
    std::vector<std::string> types = {bareType(mime), bareType(sniffMimeType(content))};
    for (const auto& type : desktopTypesOf(fileName, content)) types.push_back(type);
    if (auto extension = extensionOf(fileName); !extension.empty()) {
        for (const auto& type : typesForExtension(extension)) types.push_back(type);
    }
    return types;
}

}  // namespace

Result<void> checkSafeToLaunch(const std::string& fileName, const std::string& mime,
                               std::span<const std::uint8_t> content) {
    if (contains(kRunnableExtensions, extensionOf(fileName)) || looksRunnable(content)) {
        return fail(std::string(kRefusal));
    }
    const auto types = typesOf(fileName, mime, content);
    if (std::any_of(types.begin(), types.end(), [](const std::string& type) { return isRunnableType(type); })) {
        return fail(std::string(kRefusal));
    }
    return {};
}

}  // namespace fenrow
