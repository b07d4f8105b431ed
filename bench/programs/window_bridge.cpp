// Fenrow's window host over a bench page instead of Fenrow's own: the page
// runs bench/bridge_calls.js (its path is the one argument) against the real
// bridge and App, prints the figures as one JSON line on stdout and closes.
#include <glib.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "app/app.hpp"
#include "hosts/gtk/window.hpp"

namespace {

constexpr std::string_view kPage = R"HTML(<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Bridge bench</title>
<script src="host.js"></script><script src="bridge_calls.js"></script></head>
<body><script>
measureBridge().then(
  (figures) => window.fenrowBridge.call("SetPrintFileName", [JSON.stringify(figures)]),
  (error) => window.fenrowBridge.call("SetPrintFileName", ["FAIL " + error.message]));
</script></body></html>
)HTML";

std::string script;
const fenrow::Asset kPageAsset{"index.html", "text/html; charset=utf-8", kPage};
fenrow::Asset scriptAsset{"bridge_calls.js", "text/javascript; charset=utf-8", ""};

const fenrow::Asset* findBenchFile(std::string_view path) {
    if (path == "/" || path == "/index.html") return &kPageAsset;
    if (path == "/bridge_calls.js") return &scriptAsset;
    return nullptr;
}

gboolean stopWhenReported(gpointer data) {
    if (static_cast<fenrow::App*>(data)->printFileName().empty()) return G_SOURCE_CONTINUE;
    std::raise(SIGTERM);
    return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_bridge bench/bridge_calls.js\n");
        return 2;
    }
    std::ifstream file(argv[1]);
    std::stringstream text;
    text << file.rdbuf();
    script = text.str();
    scriptAsset.bytes = script;

    fenrow::App app;
    g_timeout_add(20, stopWhenReported, &app);
    int status = fenrow::gtk::runWindow(app, fenrow::WindowState{}, findBenchFile);
    std::string report = app.printFileName();
    std::printf("%s\n", report.empty() ? "FAIL the page never reported" : report.c_str());
    return status == 0 && !report.empty() && report.rfind("FAIL", 0) != 0 ? 0 : 1;
}
