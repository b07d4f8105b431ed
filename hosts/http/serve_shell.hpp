// The Shell that App talks to in browser mode: quitting stops the server,
// restarting hands the address over to a new process, and file dialogs are
// answered as serve_dialogs.hpp describes.
#pragma once

#include <string>

#include "app/shell.hpp"
#include "hosts/http/stop_signal.hpp"

namespace fenrow {

class ServeShell : public Shell {
public:
    ServeShell(StopSignal& stop, int port, std::string token)
        : stop_(stop), port_(port), token_(std::move(token)) {}

    void quit() override;
    void restart() override;
    std::optional<std::string> openFileDialog(const FileDialogOptions& options) override;
    std::optional<std::string> saveFileDialog(const FileDialogOptions& options) override;
    bool hasNativeWindow() const override { return false; }
    bool filesThroughBrowser() const override;

private:
    StopSignal& stop_;
    const int port_;
    const std::string token_;
};

}  // namespace fenrow
