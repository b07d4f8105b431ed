#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "os/folders.hpp"

namespace fenrow {
namespace {

// XDG says a relative path in these variables is invalid and must be ignored.
std::optional<std::string> xdgFolder(const char* variable, const char* underHome) {
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') return std::string(value);
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return joinPath(home, underHome);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> userConfigDir() { return xdgFolder("XDG_CONFIG_HOME", ".config"); }
std::optional<std::string> userCacheDir() { return xdgFolder("XDG_CACHE_HOME", ".cache"); }
std::optional<std::string> userDataDir() { return xdgFolder("XDG_DATA_HOME", ".local/share"); }

std::string tempDir() {
    const char* value = std::getenv("TMPDIR");
    return value && value[0] ? std::string(value) : std::string("/tmp");
}

std::optional<std::string> executablePath() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    return path.string();
}

bool fitsPathLimits(std::string_view path) {
    if (path.size() >= PATH_MAX) return false;  // PATH_MAX counts the closing NUL
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (end - start > NAME_MAX) return false;
        start = end + 1;
    }
    return true;
}

std::string joinPath(const std::string& base, const std::string& name) {
    // Like a cleaned path join: "." adds nothing in front of a relative name.
    if (base.empty() || base == ".") return name;
    if (base.back() == '/') return base + name;
    return base + "/" + name;
}

}  // namespace fenrow
