// App's lifecycle hooks and the host operations: readiness, version, which
// database to open, restart, window size, clipboard and print name.
#include "app/app.hpp"

#include <algorithm>
#include <cctype>

#include "app/config_files.hpp"
#include "app/shell.hpp"
#include "app/startup_database.hpp"
#include "app/version.hpp"
#include "databases/private_files.hpp"
#include "negotiations/opened_attachments.hpp"
#include "os/folders.hpp"
#include "util/log.hpp"

namespace fenrow {

void to_json(Json& json, const ClipboardImage& image) {
    json = Json{{"mime", image.mime}, {"data", image.data ? Json(*image.data) : Json(nullptr)}};
}

App::App() = default;

// Every change a page operation makes is recorded under its name, so it can
// be undone; the name is set here, where every call passes, not per operation.
BridgeReply App::call(std::string_view operation, std::string_view argumentsJson) {
    std::optional<RecordedOperation> recorded;
    if (recordsAsStep(operation)) recorded.emplace(std::string(operation));
    return bridge().call(*this, operation, argumentsJson);
}

BridgeReply App::callOwning(std::string_view operation, std::string&& argumentsJson) {
    std::optional<RecordedOperation> recorded;
    if (recordsAsStep(operation)) recorded.emplace(std::string(operation));
    return bridge().callOwning(*this, operation, std::move(argumentsJson));
}

void App::startup(Shell* shell) {
    shell_ = shell;
    auto opened = openDB();
    tidyPrivateFiles(fenrowConfigDir());
    {
        std::lock_guard guard(startupErrorLock_);
        startupError_ = opened ? std::string() : opened.error();
    }
    if (!opened) {
        logf("database: failed to open: {}", opened.error());
        return;
    }
    // The database's lock is held now, so no other Fenrow is using the copies.
    clearOpenedAttachments();
    ownsOpenedAttachments_ = true;
    useDatabase(opened->database);
    logf("database: {}", opened->path);
}

std::string App::startupError() const {
    std::lock_guard guard(startupErrorLock_);
    return startupError_;
}

void App::installPrintHook() {}

void App::shutdown() {
    if (ownsOpenedAttachments_) clearOpenedAttachments();
    slot_.take();
}

void App::useDatabase(DatabasePtr database) { slot_.publish(std::move(database)); }

bool App::IsReady() { return slot_.get() != nullptr; }

std::string App::GetVersion() { return programVersion(); }

std::string App::GetDBPath() {
    auto db = slot_.get();
    return db ? db->path() : std::string();
}

std::string App::GetDefaultDBPath() {
    return joinPath(fenrowConfigDir(), "fenrow.db");
}

bool App::SetDatabasePath(std::string path) {
    // A path no file can have would only make the next start fall back to the default.
    if (!fitsPathLimits(path)) {
        logf("SetDatabasePath: a path of {} bytes is past this system's limits", path.size());
        return false;
    }
    auto saved = saveAppConfig(path);
    if (!saved) logf("SetDatabasePath: {}", saved.error());
    return saved.ok();
}

void App::RestartApp() {
    slot_.take();
    if (Shell* shell = shell_.load()) shell->restart();
}

void App::SaveWindowState(int width, int height, bool maximized) {
    if (width <= 100 || height <= 100) return;
    if (Shell* shell = shell_.load(); shell && !shell->hasNativeWindow()) return;
    saveWindowState(width, height, maximized);
}

// Pasting images is not offered on this platform: the page pastes nothing
// when the answer carries no data.
ClipboardImage App::ReadClipboardImage() { return ClipboardImage{"", std::nullopt}; }

void App::SetPrintFileName(std::string name) {
    std::replace(name.begin(), name.end(), '/', '-');
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    name.erase(name.begin(), std::find_if(name.begin(), name.end(), notSpace));
    name.erase(std::find_if(name.rbegin(), name.rend(), notSpace).base(), name.end());
    std::lock_guard guard(printNameLock_);
    printFileName_ = std::move(name);
}

std::string App::printFileName() const {
    std::lock_guard guard(printNameLock_);
    return printFileName_;
}

}  // namespace fenrow
