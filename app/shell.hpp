// What the backend may ask of the host it runs under (the native window or
// the browser-mode server). App keeps a pointer to it from the start-up hook on.
#pragma once

#include <optional>
#include <string>

namespace fenrow {

struct FileDialogOptions {
    std::string title;
    std::string proposedName;   // save dialogs only
    std::string filterName;     // e.g. "Fenrow database"
    std::string filterPattern;  // e.g. "*.db"
};

class Shell {
public:
    virtual ~Shell() = default;

    // Ends the host's main loop; the shutdown hook runs as it closes.
    virtual void quit() = 0;
    // Starts a fresh process of this program, the way this host was started, then quits.
    virtual void restart() = 0;
    // A chosen path, or nothing when the user cancelled (or no dialog can be shown).
    virtual std::optional<std::string> openFileDialog(const FileDialogOptions& options) = 0;
    virtual std::optional<std::string> saveFileDialog(const FileDialogOptions& options) = 0;
    // Whether files reach the user through the browser (downloads and
    // uploads) rather than through this host's file dialogs.
    virtual bool filesThroughBrowser() const { return false; }
    // Whether the page's size is this host's window size, worth restoring at the next start.
    // A browser tab's size says nothing about the native window.
    virtual bool hasNativeWindow() const { return true; }
};

}  // namespace fenrow
