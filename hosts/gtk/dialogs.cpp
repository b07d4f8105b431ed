// The private GTK thread behind runGtkFileDialog: started on first use, it
// initialises GTK (failing quietly without a display) and then runs GTK's
// main loop for the rest of the process, showing the dialogs handed to it.
#include "hosts/gtk/dialogs.hpp"

#include <gtk/gtk.h>

#include <future>
#include <mutex>
#include <thread>

#include "hosts/gtk/file_chooser.hpp"
#include "hosts/gtk/main_thread.hpp"
#include "util/log.hpp"

namespace fenrow {
namespace {

// Starts the GTK thread once; true when GTK could open a display.
bool startGtkThread() {
    static const bool started = [] {
        std::promise<bool> initialised;
        auto ready = initialised.get_future();
        try {
            std::thread([initialised = std::move(initialised)]() mutable {
                if (!gtk_init_check(nullptr, nullptr)) {
                    initialised.set_value(false);
                    return;
                }
                // Own the default main context before anyone may queue work to it.
                g_main_context_acquire(g_main_context_default());
                initialised.set_value(true);
                gtk_main();
            }).detach();
        } catch (const std::system_error& error) {
            logf("dialogs: cannot start the GTK thread: {}", error.what());
            return false;
        }
        return ready.get();
    }();
    return started;
}

}  // namespace

bool gtkDialogsAvailable() { return startGtkThread(); }

std::optional<std::string> runGtkFileDialog(bool save, const FileDialogOptions& options) {
    if (!startGtkThread()) return std::nullopt;
    static std::mutex oneAtATime;
    std::lock_guard guard(oneAtATime);

    std::promise<std::optional<std::string>> chosen;
    auto answer = chosen.get_future();
    gtk::postToMainThread([&] {
        gtk::showFileDialog(nullptr, save, options, [&chosen](std::optional<std::string> path) {
            chosen.set_value(std::move(path));
        });
    });
    return answer.get();
}

}  // namespace fenrow
