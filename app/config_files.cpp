/*
 * Reads and writes the small JSON files kept in the Fenrow folder of the user's configuration
 * folder. Loading never fails outward: an unreadable or malformed file yields an empty database
 * path or the default window size. Saving goes through writeFileAtomically, which writes a
 * uniquely named sibling file in full, syncs it and renames it over the target. config.json is
 * found through configFilePath, which has no fallback, while window.json uses winConfigDir, which
 * falls back to the working folder.
 */
#include "app/config_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "os/folders.hpp"
#include "util/uuid.hpp"

namespace fenrow {
namespace {

// Answers nullopt only when the file cannot be opened; binary mode keeps the bytes exactly as
// stored.
std::optional<std::string> readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// A single write may take fewer bytes than asked, so this loops until none are left: with 10000
// bytes and a write that takes 4096, 5904 remain for the next pass. An interrupted call (EINTR) is
// retried, and any other error ends the loop with its system message.
Result<void> writeAll(int fd, const std::string& content) {
    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return fail(std::strerror(errno));
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return {};
}

}  // namespace

// When the configuration folder is unknown, window.json is read and written in the working folder
// itself.
std::string winConfigDir() {
    auto base = userConfigDir();
    return base ? joinPath(*base, "Fenrow") : std::string(".");
}

std::string fenrowConfigDir() { return joinPath(userConfigDir().value_or("."), "Fenrow"); }

// Unlike fenrowConfigDir there is no fallback: saveAppConfig passes this error on, and
// loadAppConfig treats it as no setting.
Result<std::string> configFilePath() {
    auto base = userConfigDir();
    if (!base) return fail("the configuration folder is unknown");
    return joinPath(joinPath(*base, "Fenrow"), "config.json");
}

std::string loadAppConfig() {
    auto path = configFilePath();
    if (!path) return "";
    auto text = readWholeFile(*path);
    if (!text) return "";
    // With exceptions turned off, malformed text gives a discarded value, which is not an object,
    // so the call answers "".
    auto document = nlohmann::json::parse(*text, nullptr, false);
    if (!document.is_object()) return "";
    // A dbPath that is a number, null or anything but a string counts as absent.
    auto found = document.find("dbPath");
    if (found == document.end() || !found->is_string()) return "";
    // A NUL would cut the path short wherever the system reads it.
    auto dbPath = found->get<std::string>();
    return dbPath.find('\0') == std::string::npos ? dbPath : "";
}

Result<void> saveAppConfig(const std::string& dbPath) {
    if (dbPath.find('\0') != std::string::npos) return fail("the database path holds a NUL character");
    auto path = configFilePath();
    if (!path) return fail(path.error());
    // ordered_json keeps the keys in the order written; dump(2) indents by two spaces.
    nlohmann::ordered_json document = {{"dbPath", dbPath}};
    return writeFileAtomically(*path, document.dump(2));
}

WindowState loadWindowState() {
    WindowState state;
    // A missing, unreadable or malformed window.json leaves the defaults in place.
    if (auto text = readWholeFile(joinPath(winConfigDir(), "window.json"))) {
        auto document = nlohmann::json::parse(*text, nullptr, false);
        if (document.is_object()) {
            // Only JSON integers overwrite the default; 1200.5 or "1200" leave the field as it
            // was.
            auto readInt = [&](const char* key, int& into) {
                auto found = document.find(key);
                if (found != document.end() && found->is_number_integer()) into = found->get<int>();
            };
            readInt("width", state.width);
            readInt("height", state.height);
            auto found = document.find("maximized");
            if (found != document.end() && found->is_boolean()) state.maximized = found->get<bool>();
        }
    }
    // Runs after decoding, so too small a saved size falls back to the default: a saved width of
    // 300 becomes 1440, and a saved height of 299 or a negative one becomes 800.
    if (state.width < 400) state.width = 1440;
    if (state.height < 300) state.height = 800;
    return state;
}

// mkdir creates only the last folder, so this relies on the configuration folder already existing;
// its result and the write's result are both discarded.
void saveWindowState(int width, int height, bool maximized) {
    std::string folder = winConfigDir();
    ::mkdir(folder.c_str(), 0700);
    nlohmann::ordered_json document = {{"width", width}, {"height", height}, {"maximized", maximized}};
    (void)writeFileAtomically(joinPath(folder, "window.json"), document.dump());
}

Result<void> writeFileAtomically(const std::string& path, const std::string& content) {
    // The temporary file sits beside the target so the rename stays on one filesystem. Eight
    // characters of a fresh UUID keep concurrent writers apart, and O_EXCL makes open fail rather
    // than reuse an existing file.
    std::string temporary = path + ".tmp-" + newUuid().substr(0, 8);
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return fail(std::string("open ") + path + ": " + std::strerror(errno));
    auto written = writeAll(fd, content);
    // Syncing before the rename puts the data on disk before the name points at it.
    if (written && ::fsync(fd) != 0) written = fail(std::strerror(errno));
    ::close(fd);
    // The rename runs only after the write and the sync succeed; on any failure the temporary file
    // is unlinked, and the error is prefixed with "write <path>: ".
    if (written && ::rename(temporary.c_str(), path.c_str()) != 0) written = fail(std::strerror(errno));
    if (!written) {
        ::unlink(temporary.c_str());
        return fail("write " + path + ": " + written.error());
    }
    return {};
}

}  // namespace fenrow
