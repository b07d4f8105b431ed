// Shell requests arrive on worker threads and wait there, for a dialog's
// answer, while the GTK thread shows the dialog without blocking.
#include "hosts/gtk/window_shell.hpp"

#include <chrono>
#include <future>

#include "hosts/gtk/file_chooser.hpp"
#include "hosts/gtk/main_thread.hpp"
#include "hosts/gtk/single_instance.hpp"
#include "os/folders.hpp"
#include "os/launcher.hpp"
#include "util/log.hpp"

namespace fenrow::gtk {

namespace {

// Cancels the dialogs over window that GTK itself shows, such as the print
// dialog, which runs a loop of its own; whoever showed a dialog destroys it.
void cancelDialogsOver(GtkWidget* window) {
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item; item = item->next) g_object_ref(item->data);
    for (GList* item = toplevels; item; item = item->next) {
        auto* other = GTK_WIDGET(item->data);
        if (other != window && GTK_IS_DIALOG(other)) gtk_dialog_response(GTK_DIALOG(other), GTK_RESPONSE_CANCEL);
    }
    g_list_free_full(toplevels, g_object_unref);
}

gboolean retryClosing(gpointer shell) {
    static_cast<WindowShell*>(shell)->closeWindow();
    return G_SOURCE_REMOVE;
}

}  // namespace

void WindowShell::closeWindow() {
    if (!window_) return;
    cancelOpenFileDialogs();
    cancelDialogsOver(window_);
    // Inside a dialog's loop the window must outlive that loop: close it once
    // the loop has unwound.
    if (g_main_depth() > 1) {
        g_timeout_add(50, retryClosing, this);
        return;
    }
    gtk_widget_destroy(window_);
}

void WindowShell::close() {
    closing_ = true;
    window_ = nullptr;
    cancelOpenFileDialogs();
}

void WindowShell::quit() {
    postToMainThread([this] { closeWindow(); });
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
    handOverInstance();
    if (auto started = startProcess(*program, {}); !started) logf("RestartApp: {}", started.error());
}

}  // namespace fenrow::gtk
