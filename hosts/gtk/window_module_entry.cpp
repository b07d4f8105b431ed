// The window module's entry: what fenrow-window.so offers the program.
#include "hosts/gtk/dialogs.hpp"
#include "hosts/gtk/window.hpp"
#include "hosts/module/window_module.hpp"

namespace {

int runWindow(fenrow::App& app, const fenrow::WindowState& window, fenrow::PageFileLookup pageFiles) {
    return fenrow::gtk::runWindow(app, window, pageFiles);
}

std::optional<std::string> runFileDialog(bool save, const fenrow::FileDialogOptions& options) {
    return fenrow::runGtkFileDialog(save, options);
}

constexpr fenrow::WindowModule kModule{runWindow, fenrow::gtkDialogsAvailable, runFileDialog};

}  // namespace

// C linkage and default visibility export this name unmangled, so the program can look it up in
// the shared object; the returned table has static storage.
extern "C" __attribute__((visibility("default"))) const fenrow::WindowModule* fenrowWindowModule() { return &kModule; }
