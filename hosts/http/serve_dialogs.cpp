// Chooses where browser mode's file dialogs get their answers from.
#include "hosts/http/serve_dialogs.hpp"

#include <cstdlib>

#include "hosts/http/test_dialog_answers.hpp"
#include "hosts/module/window_module.hpp"
#include "util/log.hpp"

namespace fenrow {
namespace {

const char* kindName(FileDialogKind kind) { return kind == FileDialogKind::Open ? "open" : "save"; }

bool displayAvailable() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && x11[0]) || (wayland && wayland[0]);
}

// The native dialogs come with the window module, loaded on the first
// dialog: the answer (a path or cancelled), or nothing when no dialog can be
// shown at all. A build without the window has none to offer.
std::optional<std::optional<std::string>> nativeDialog(FileDialogKind kind, const FileDialogOptions& options) {
    auto module = loadWindowModule();
    if (!module) {
        logf("dialog: {}", module.error());
        return std::nullopt;
    }
    if (!(*module)->fileDialogsAvailable()) return std::nullopt;
    return (*module)->runFileDialog(kind == FileDialogKind::Save, options);
}

}  // namespace

std::optional<std::string> answerFileDialog(FileDialogKind kind, const FileDialogOptions& options) {
    if (auto file = testDialogAnswersFile()) {
        auto answer = takeTestDialogAnswer(*file);
        logf("dialog: {} {:?} answered from {}: {}", kindName(kind), options.title, *file,
             answer ? *answer : std::string("cancelled"));
        return answer;
    }
    if (displayAvailable()) {
        if (auto answer = nativeDialog(kind, options)) return *answer;
    }
    logf("dialog: {} {:?} cannot be shown (no display); answered as cancelled", kindName(kind), options.title);
    return std::nullopt;
}

}  // namespace fenrow
