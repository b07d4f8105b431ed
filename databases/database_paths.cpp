/*
 * Normalises path text and compares database files by it. cleanPath folds a path into its shortest
 * spelling, and samePath, isInsideFolder and databaseDisplayName all work on that cleaned form, so
 * "a//b/./c" and "a/b/c" agree without touching the disk. sameFile asks the file system instead:
 * it sees through links but needs both files to exist. humanSize formats byte counts for display.
 */
#include "databases/database_paths.hpp"

#include <sys/stat.h>

#include <fmt/format.h>

#include <vector>

namespace fenrow {

std::string cleanPath(std::string_view path) {
    bool rooted = !path.empty() && path.front() == '/';
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // The bound is inclusive so the text after the last slash is taken as a part too; a trailing
    // slash only yields an empty part, which is skipped.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // A ".." cancels the part before it, except another "..". Example: "a/../../b" pops
            // "a", keeps the second "..", and gives "../b". In a rooted path ".." at the top is
            // dropped, so "/.." gives "/".
            if (!parts.empty() && parts.back() != "..") {
                parts.pop_back();
            } else if (!rooted) {
                parts.push_back(part);  // a relative path may climb above its start
            }
            continue;
        }
        parts.push_back(part);
    }
    std::string cleaned = rooted ? "/" : "";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) cleaned += '/';
        cleaned += parts[i];
    }
    return cleaned.empty() ? "." : cleaned;
}

bool samePath(std::string_view a, std::string_view b) { return cleanPath(a) == cleanPath(b); }

bool sameFile(const std::string& a, const std::string& b) {
    struct stat first {}, second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

bool isInsideFolder(std::string_view path, std::string_view folder) {
    std::string cleanedFolder = cleanPath(folder);
    std::string cleaned = cleanPath(path);
    // Every other absolute path lies below the root, but "/" itself does not.
    if (cleanedFolder == "/") return cleaned.size() > 1 && cleaned.front() == '/';
    // The separator check rejects a bare text prefix: "/data/app/x.db" is inside "/data/app",
    // while "/data/application.db" is not, because the character after the prefix is 'l'.
    return cleaned.size() > cleanedFolder.size() + 1 && cleaned.starts_with(cleanedFolder) &&
           cleaned[cleanedFolder.size()] == '/';
}

std::string databaseDisplayName(std::string_view path) {
    std::string cleaned = cleanPath(path);
    std::string_view base = cleaned;
    if (auto slash = base.rfind('/'); slash != std::string_view::npos) base.remove_prefix(slash + 1);
    if (auto dot = base.rfind('.'); dot != std::string_view::npos) base = base.substr(0, dot);
    return std::string(base);
}

std::string humanSize(std::int64_t bytes) {
    constexpr std::int64_t kib = 1024;
    constexpr std::int64_t mib = 1024 * 1024;
    // Example: 1536 bytes gives "1.5 KB"; 3145728 gives "3.00 MB".
    if (bytes < kib) return fmt::format("{} B", bytes);
    if (bytes < mib) return fmt::format("{:.1f} KB", static_cast<double>(bytes) / kib);
    return fmt::format("{:.2f} MB", static_cast<double>(bytes) / mib);
}

}  // namespace fenrow
