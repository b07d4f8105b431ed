// The native window lives in a module of its own, fenrow-window.so, which the
// program loads only when a window or a native file dialog is wanted: browser
// mode, --help, --version and the backend's tests never map GTK or WebKitGTK,
// whose loading and relocation would otherwise take most of their start-up.
//
// This header is the contract between the program and the module. Both are
// built together from one tree; the module finds App and the rest of the
// backend in the program, which exports its symbols to it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/app.hpp"
#include "app/config_files.hpp"
#include "app/shell.hpp"
#include "hosts/assets.hpp"
#include "util/result.hpp"

namespace fenrow {

using PageFileLookup = const Asset* (*)(std::string_view path);

struct WindowModule {
    // Runs the window over the page until it closes; returns the exit code.
    int (*runWindow)(App& app, const WindowState& window, PageFileLookup pageFiles);
    // Whether native file dialogs can be shown to a process without a window.
    bool (*fileDialogsAvailable)();
    // Shows an open or save dialog: the chosen path, or nothing when cancelled.
    std::optional<std::string> (*runFileDialog)(bool save, const FileDialogOptions& options);
};

inline constexpr const char* kWindowModuleFile = "fenrow-window.so";
// The module's one exported entry: extern "C" const WindowModule* fenrowWindowModule().
inline constexpr const char* kWindowModuleEntry = "fenrowWindowModule";

// The module, loaded on first use and kept for the life of the process; or
// why it cannot be loaded. Looked for beside the program, then in the
// installed library folder relative to it.
Result<const WindowModule*> loadWindowModule();

}  // namespace fenrow
