// App: the one object whose public operations the page calls through the
// bridge. Operations are grouped by area in app/app_*.cpp; each is a thin
// layer that takes the open database and calls the area's free functions.
// App holds no lock of its own: the database handle serialises its users.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "app/bridge.hpp"
#include "store/database.hpp"
#include "store/settings.hpp"
#include "util/json.hpp"

namespace fenrow {

class Shell;

struct ClipboardImage {
    std::string mime;
    std::optional<std::string> data;  // Base64 bytes, or null when there is no image
};
void to_json(Json& json, const ClipboardImage& image);

class App {
public:
    App();

    // Host hooks.
    void startup(Shell* shell);
    void installPrintHook();
    void shutdown();

    // The bridge: every public operation below, by name.
    BridgeReply call(std::string_view operation, std::string_view argumentsJson);
    static const Bridge<App>& bridge();

    // Publishes an already opened database (start-up, switching, tests).
    void useDatabase(DatabasePtr database);
    DatabasePtr database() const { return slot_.get(); }

    // Lifecycle and host.
    bool IsReady();
    std::string GetVersion();
    std::string GetDBPath();
    std::string GetDefaultDBPath();
    bool SetDatabasePath(std::string path);
    void RestartApp();
    void SaveWindowState(int width, int height, bool maximized);
    ClipboardImage ReadClipboardImage();
    void SetPrintFileName(std::string name);

    // General settings.
    PaydaySettings GetPaydaySettings();
    PaydaySettings SavePaydaySettings(std::string frequency, int day1, int day2);
    std::string GetCurrency();
    std::string SetCurrency(std::string code);
    ToolSettings GetToolSettings();
    ToolSettings SaveToolSettings(bool checks, bool paydown, bool hourlyRate, bool homeAffordability,
                                  bool negotiations);
    bool GetTagVisibility();
    bool SetTagVisibility(bool show);
    std::string GetStatementDismissed();
    std::string SetStatementDismissed(std::string signature);

    // The name the page proposed for the next print, normalised.
    std::string printFileName() const;

private:
    // Runs work on the open database; with none open, answers fallback instead.
    template <class Work, class Fallback>
    auto withDatabase(Work&& work, Fallback&& fallback) {
        if (auto db = slot_.get()) return db->use(std::forward<Work>(work));
        return fallback();
    }

    DatabaseSlot slot_;
    std::atomic<Shell*> shell_{nullptr};
    mutable std::mutex printNameLock_;
    std::string printFileName_;
};

}  // namespace fenrow
