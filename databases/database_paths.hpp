// How the catalogue names and compares database files. File names on Linux
// are case-sensitive, so two paths name the same file when their cleaned forms
// are equal byte for byte, and "inside a folder" is decided by whole path
// components, never by a bare text prefix.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fenrow {

// The shortest equivalent path: no duplicate "/", no "." parts, ".." folded
// into its parent where one is named; "." for an empty path.
std::string cleanPath(std::string_view path);

bool samePath(std::string_view a, std::string_view b);

// True when both paths exist and reach one file (the same device and inode),
// through whatever links or spellings.
bool sameFile(const std::string& a, const std::string& b);

// True when path lies below folder, at any depth (not the folder itself).
bool isInsideFolder(std::string_view path, std::string_view folder);

// The base name without its extension: "fenrow-backup" for ".../fenrow-backup.db".
std::string databaseDisplayName(std::string_view path);

// "{n} B" below 1 KiB, "{n.n} KB" below 1 MiB, "{n.nn} MB" from there on.
std::string humanSize(std::int64_t bytes);

}  // namespace fenrow
