#include "negotiations/file_names.hpp"

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <vector>
#include <sstream>

#include "util/text.hpp"

namespace fenrow {
namespace {

constexpr const char* kSystemMimeTable = "/etc/mime.types";

// Type to its extensions, in the order the table lists them: the table puts
// the usual one first (".txt" before ".brf" for text/plain, ".jpeg" before
// ".jfif"), which alphabetical order would not.
using MimeTable = std::map<std::string, std::vector<std::string>>;

// Lines of "type ext ext …"; "#" starts a comment. A missing file gives an
// empty table, so names simply stay without an extension.
MimeTable readMimeTable(const std::string& path) {
    MimeTable table;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string type, extension;
        if (!(words >> type)) continue;
        type = lowerAscii(type);
        while (words >> extension) table[type].push_back("." + lowerAscii(extension));
    }
    return table;
}

std::mutex tableLock;
std::optional<MimeTable> loadedTable;

const MimeTable& mimeTable() {
    std::lock_guard guard(tableLock);
    if (!loadedTable) loadedTable = readMimeTable(kSystemMimeTable);
    return *loadedTable;
}

bool isUnsafeCharacter(unsigned char c) {
    return c < 0x20 || c == 0x7F || std::string_view("/\\:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos;
}

std::string trimmed(const std::string& text, std::string_view characters) {
    auto first = text.find_first_not_of(characters);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(characters) - first + 1);
}

// Windows gives these names, with any extension and in any letter case, to
// devices: a file "con.txt" or "NUL" cannot be made, and opening one reaches
// the device. They are kept as names by putting "_" in front.
bool isReservedDeviceName(const std::string& name) {
    std::string stem = lowerAscii(name.substr(0, name.find('.')));
    stem = stem.substr(0, stem.find_last_not_of(' ') + 1);
    static constexpr std::string_view kDevices[] = {"con", "prn", "aux", "nul", "conin$", "conout$"};
    for (auto device : kDevices) {
        if (stem == device) return true;
    }
    return stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")) && stem[3] >= '0' && stem[3] <= '9';
}

// File systems take names of at most this many bytes.
constexpr std::size_t kMaxFileNameBytes = 255;
// A longer tail after the last dot is no extension worth keeping whole.
constexpr std::size_t kMaxKeptExtensionBytes = 32;

// The longest start of text of at most limit bytes that ends between two
// UTF-8 characters, never inside one.
std::string utf8Prefix(const std::string& text, std::size_t limit) {
    if (text.size() <= limit) return text;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

// Cuts the part before the extension so the whole name fits the file
// system, keeping the extension that says how the file opens.
std::string withinNameLimit(const std::string& name) {
    if (name.size() <= kMaxFileNameBytes) return name;
    auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || name.size() - dot > kMaxKeptExtensionBytes) {
        return utf8Prefix(name, kMaxFileNameBytes);
    }
    const std::string extension = name.substr(dot);
    return utf8Prefix(name.substr(0, dot), kMaxFileNameBytes - extension.size()) + extension;
}

}  // namespace

std::optional<std::string> extensionForType(const std::string& type) {
    std::string bare = lowerAscii(trimSpace(type.substr(0, type.find(';'))));
    const auto& table = mimeTable();
    auto found = table.find(bare);
    if (found == table.end() || found->second.empty()) return std::nullopt;
    return found->second.front();
}

std::vector<std::string> typesForExtension(const std::string& extension) {
    const std::string wanted = "." + lowerAscii(extension);
    std::vector<std::string> types;
    for (const auto& [type, extensions] : mimeTable()) {
        if (std::find(extensions.begin(), extensions.end(), wanted) != extensions.end()) types.push_back(type);
    }
    return types;
}

void loadMimeTableForTests(const std::string& path) {
    MimeTable table = readMimeTable(path);
    std::lock_guard guard(tableLock);
    loadedTable = std::move(table);
}

std::string attachmentFileName(const std::string& name, const std::string& type) {
    std::string base = name;
    for (char& c : base) {
        if (c == '\\') c = '/';
    }
    base = trimSpace(base.substr(base.rfind('/') == std::string::npos ? 0 : base.rfind('/') + 1));
    for (char& c : base) {
        if (isUnsafeCharacter(static_cast<unsigned char>(c))) c = '_';
    }
    base = trimmed(base, ". ");
    if (base.empty()) base = "attachment";
    if (base.find('.') == std::string::npos && !type.empty()) {
        if (auto extension = extensionForType(type)) base += *extension;
    }
    if (isReservedDeviceName(base)) base = "_" + base;
    return withinNameLimit(base);
}

}  // namespace fenrow
