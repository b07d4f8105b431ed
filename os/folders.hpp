// Per-user folders of the operating system. On Linux these follow the XDG base
// directory rules; each answers nothing when the folder cannot be determined.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fenrow {

std::optional<std::string> userConfigDir();  // $XDG_CONFIG_HOME, else ~/.config
std::optional<std::string> userCacheDir();   // $XDG_CACHE_HOME, else ~/.cache
std::optional<std::string> userDataDir();    // $XDG_DATA_HOME, else ~/.local/share
std::string tempDir();                       // $TMPDIR, else /tmp

// The path of the running executable, when the system can tell.
std::optional<std::string> executablePath();

// True when the system could open a file by this path: the whole path and
// each of its names within the system's length limits.
bool fitsPathLimits(std::string_view path);

// Joins path pieces with "/".
std::string joinPath(const std::string& base, const std::string& name);

}  // namespace fenrow
