// Shell requests arrive on worker threads and wait there, for a dialog's
// answer, while the GTK thread shows the dialog without blocking.
#include "platform/gtk/window_shell.hpp"

#include <chrono>
#include <future>

#include "platform/folders.hpp"
#include "platform/gtk/file_chooser.hpp"
#include "platform/gtk/main_thread.hpp"
#include "platform/launcher.hpp"
#include "util/log.hpp"

namespace fenrow::gtk {

void WindowShell::close() {
    closing_ = true;
    window_ = nullptr;
    cancelOpenFileDialogs();
}

void WindowShell::quit() {
    postToMainThread([this] {
        if (window_) gtk_widget_destroy(window_);
    });
}

void WindowShell::restart() {
    restartRequested_ = true;
    quit();
}

std::optional<std::string> WindowShell::openFileDialog(const FileDialogOptions& options) {
    return askForFile(false, options);
}

std::optional<std::string> WindowShell::saveFileDialog(const FileDialogOptions& options) {
    return askForFile(true, options);
}

std::optional<std::string> WindowShell::askForFile(bool save, const FileDialogOptions& options) {
    std::promise<std::optional<std::string>> chosen;
    auto answer = chosen.get_future();
    postToMainThread([&] {
        if (closing_) {
            chosen.set_value(std::nullopt);
            return;
        }
        showFileDialog(GTK_WINDOW(window_), save, options,
                       [&chosen](std::optional<std::string> path) { chosen.set_value(std::move(path)); });
    });
    // Asked on the GTK thread itself: keep its loop turning until the answer comes.
    if (onMainThread()) {
        while (answer.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            g_main_context_iteration(nullptr, TRUE);
        }
    }
    return answer.get();
}

void startAgain() {
    auto program = executablePath();
    if (!program) {
        logf("RestartApp: the program's own path is unknown");
        return;
    }
    if (auto started = startProcess(*program, {}); !started) logf("RestartApp: {}", started.error());
}

}  // namespace fenrow::gtk
