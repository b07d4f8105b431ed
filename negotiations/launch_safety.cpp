#include "negotiations/launch_safety.hpp"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "util/text.hpp"

namespace fenrow {
namespace {

constexpr std::string_view kRefusal =
    "this attachment could run as a program, so it can't be opened here; save a copy instead";

// Desktop entries, scripts, executables and installer or application packages.
constexpr std::string_view kRunnableExtensions[] = {
    "appimage", "apk", "bash", "bat", "bin", "cmd", "com", "command", "cpl", "csh", "deb", "desktop",
    "elf", "exe", "fish", "flatpak", "flatpakref", "flatpakrepo", "jar", "jnlp", "ksh", "msi", "out",
    "pl", "ps1", "py", "rb", "rpm", "run", "scr", "sh", "snap", "vbs", "zsh",
};

constexpr std::string_view kRunnableTypes[] = {
    "application/java-archive",
    "application/vnd.appimage",
    "application/vnd.debian.binary-package",
    "application/vnd.flatpak",
    "application/vnd.flatpak.ref",
    "application/vnd.flatpak.repo",
    "application/vnd.microsoft.portable-executable",
    "application/x-appimage",
    "application/x-csh",
    "application/x-deb",
    "application/x-desktop",
    "application/x-elf",
    "application/x-executable",
    "application/x-iso9660-appimage",
    "application/x-java-archive",
    "application/x-java-jnlp-file",
    "application/x-ms-dos-executable",
    "application/x-msdownload",
    "application/x-msi",
    "application/x-perl",
    "application/x-pie-executable",
    "application/x-rpm",
    "application/x-sh",
    "application/x-shellscript",
    "text/x-sh",
};

template <std::size_t N>
bool contains(const std::string_view (&set)[N], const std::string& value) {
    return std::find(std::begin(set), std::end(set), value) != std::end(set);
}

std::string extensionOf(const std::string& fileName) {
    auto dot = fileName.rfind('.');
    return dot == std::string::npos ? std::string() : lowerAscii(fileName.substr(dot + 1));
}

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

}  // namespace

Result<void> checkSafeToLaunch(const std::string& fileName, const std::string& mime,
                               std::span<const std::uint8_t> content) {
    const std::string bareType = lowerAscii(trimSpace(mime.substr(0, mime.find(';'))));
    if (contains(kRunnableExtensions, extensionOf(fileName)) || contains(kRunnableTypes, bareType) ||
        looksRunnable(content)) {
        return fail(std::string(kRefusal));
    }
    return {};
}

}  // namespace fenrow
