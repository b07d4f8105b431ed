// Native open and save dialogs, shown without blocking the GTK thread: the
// answer arrives through a callback once the user has chosen or cancelled.
// GTK thread only.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>

#include "app/shell.hpp"

namespace fenrow::gtk {

using FileChoice = std::function<void(std::optional<std::string> path)>;

// Shows a modal open (save = false) or save dialog over parent (may be null)
// with the options' title, proposed name (save only) and one filter. answer is
// called exactly once, on the GTK thread, with the chosen path or nothing.
void showFileDialog(GtkWindow* parent, bool save, const FileDialogOptions& options, FileChoice answer);

// Closes every dialog still open, answering each as cancelled (at shutdown).
void cancelOpenFileDialogs();

}  // namespace fenrow::gtk
