// File dialogs for a process that runs no GTK main loop of its own (browser
// mode): GTK is started once on a private thread, which then shows every
// dialog. Never use this in the window host, whose GTK thread is the main one.
#pragma once

#include <optional>
#include <string>

#include "app/shell.hpp"

namespace fenrow {

// True when a GTK display can be opened (tried once, on the private thread).
bool gtkDialogsAvailable();

// Shows an open (save = false) or save dialog and blocks until the user
// answers: the chosen path, or nothing when cancelled or when no display can
// be opened. Safe from any thread; dialogs are shown one at a time.
std::optional<std::string> runGtkFileDialog(bool save, const FileDialogOptions& options);

}  // namespace fenrow
