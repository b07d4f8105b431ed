// The Shell that App uses while the window runs: quit, restart and the file
// dialogs. Bridge calls reach it from their worker threads; it hands every
// piece of GTK work to the GTK thread.
#pragma once

#include <gtk/gtk.h>

#include <atomic>

#include "app/shell.hpp"

namespace fenrow::gtk {

class WindowShell final : public Shell {
public:
    // The window that quit closes and dialogs belong to; null once destroyed. GTK thread.
    void setWindow(GtkWidget* window) { window_ = window; }
    // Ends every dialog over the window, then the window itself. GTK thread.
    void closeWindow();
    // At shutdown: cancels open dialogs; later dialogs answer as cancelled
    // and quit does nothing more. GTK thread.
    void close();

    void quit() override;
    // Only marks the restart and quits: runWindow starts the new process once
    // this one has closed its window, its web view's storage and its database,
    // so the new one finds them all as this one left them.
    void restart() override;
    bool restartRequested() const { return restartRequested_; }

    std::optional<std::string> openFileDialog(const FileDialogOptions& options) override;
    std::optional<std::string> saveFileDialog(const FileDialogOptions& options) override;

private:
    std::optional<std::string> askForFile(bool save, const FileDialogOptions& options);

    GtkWidget* window_ = nullptr;  // GTK thread only
    bool closing_ = false;         // GTK thread only
    std::atomic<bool> restartRequested_{false};
};

// Starts this program's own executable again, with no arguments.
void startAgain();

}  // namespace fenrow::gtk
