// File dialogs in browser mode, where the program may run with or without a
// desktop: scripted answers in tests, the native GTK dialogs when a display is
// available, and "cancelled" otherwise.
#pragma once

#include <optional>
#include <string>

#include "app/shell.hpp"

namespace fenrow {

enum class FileDialogKind { Open, Save };

// The chosen path, or nothing when the dialog was cancelled or cannot be shown.
std::optional<std::string> answerFileDialog(FileDialogKind kind, const FileDialogOptions& options);

}  // namespace fenrow
