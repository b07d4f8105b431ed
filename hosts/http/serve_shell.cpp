// Browser mode's answers to what App asks of its host.
#include "hosts/http/serve_shell.hpp"

#include "hosts/http/restart_handover.hpp"
#include "hosts/http/serve_dialogs.hpp"
#include "hosts/http/test_dialog_answers.hpp"
#include "util/log.hpp"

namespace fenrow {

void ServeShell::quit() { stop_.request(); }

// The successor waits for the port, which this process releases as it stops.
void ServeShell::restart() {
    if (auto started = startSuccessor(port_, token_); !started) logf("restart: {}", started.error());
    quit();
}

std::optional<std::string> ServeShell::openFileDialog(const FileDialogOptions& options) {
    return answerFileDialog(FileDialogKind::Open, options);
}

std::optional<std::string> ServeShell::saveFileDialog(const FileDialogOptions& options) {
    return answerFileDialog(FileDialogKind::Save, options);
}

// A browser tab cannot see a dialog this process shows, so files travel as
// downloads and uploads; only tests that script the dialogs keep them.
bool ServeShell::filesThroughBrowser() const { return !testDialogAnswersFile().has_value(); }

}  // namespace fenrow
