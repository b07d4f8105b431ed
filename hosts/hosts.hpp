// The two hosts that show the page and carry its bridge calls to App: the
// native window and the browser-mode server. Each serves the embedded page,
// plus the host script "/host.js" that defines, before the page's own script
// runs:
//
//   window.fenrowBridge  = { call(operation: string, args: unknown[]): Promise<unknown> }
//       resolves with the operation's JSON result; rejects with an Error whose
//       message is the operation's error sentence (or the bridge's complaint).
//   window.fenrowRuntime = { browserOpenURL(url: string): void,
//                            clipboardSetText(text: string): Promise<boolean> }
//
// Each returns the process exit code.
#pragma once

#include <string>

#include "app/app.hpp"
#include "app/config_files.hpp"

namespace fenrow {

int runWindowHost(App& app, const WindowState& window);

struct ServeOptions {
    int port = 0;           // 0: any free port
    std::string token;      // empty: a fresh random token
};
int runServeHost(App& app, const ServeOptions& options);

}  // namespace fenrow
