// A test window over a probe page instead of Fenrow's own page. The probe
// page checks the window's bridge and runtime from the inside (answers and
// rejections reach the right caller, large and non-ASCII values survive,
// malformed calls are refused, the page stays on its origin) and reports
// through SetPrintFileName; the probe then stops the window with SIGTERM,
// prints "pid <pid>, arguments <count>: <report>; <n> threads started" and
// exits 0 on "PASS".
// On its first run (empty local storage) the page stores a value and asks for
// a restart instead; the restarted probe must find the value kept. The
// restarted page also fires 10,000 calls at once, which must not cost a thread
// each, and leaves 2,000 writes queued as it reports, so the window closes
// with calls waiting.
// Driven by tests/window_smoke.sh under Xvfb.
#include <dlfcn.h>
#include <glib.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>

#include "app/app.hpp"
#include "hosts/gtk/window.hpp"

namespace {

// The page's first script copies window.fenrowBridge before host.js loads, so the later identity
// check proves the bridge was injected ahead of every page script. Failures gather in one list;
// cameraStarts records its own error and returns true, so it is not counted twice. Readiness
// polling allows 400 tries 25 ms apart, about ten seconds. The 3 MiB image crosses as a base64
// data string of about 4 MiB, while a 2 MiB text argument must be refused. The report ends in
// "restarting" only on a first run with no failures, which stopWhenReported looks for.
constexpr std::string_view kProbePage = R"HTML(<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Fenrow window probe — ü</title>
<script>
  window.hostBeforePage = window.fenrowBridge;
</script>
<script src="host.js"></script>
</head>
<body>
<p id="status">Probing…</p>
<script>
(async () => {
  const failures = [];
  const check = (name, ok, detail) => { if (!ok) failures.push(name + (detail === undefined ? "" : ": " + detail)); };
  const rejection = async (promise) => {
    try { return "resolved " + JSON.stringify(await promise); } catch (error) { return error instanceof Error ? error.message : "not an Error"; }
  };
  // What the transfer's receiver needs: a camera picture in a <video> (the
  // smoke test switches on WebKit's stand-in cameras) and a decoding worker.
  const within = (promise, step) => Promise.race([
    promise,
    new Promise((_, reject) => setTimeout(() => reject(new Error(step + " took over 10 s")), 10000)),
  ]);
  const cameraStarts = async () => {
    try {
      const stream = await within(navigator.mediaDevices.getUserMedia({ video: { width: { ideal: 1280 }, height: { ideal: 720 } }, audio: false }), "getUserMedia");
      const video = document.createElement("video");
      video.muted = true;
      video.playsInline = true;
      video.srcObject = stream;
      document.body.appendChild(video);
      await within(video.play(), "playing the camera");
      for (let i = 0; i < 50 && video.videoWidth === 0; i++) await new Promise((resolve) => setTimeout(resolve, 100));
      const started = video.videoWidth > 0;
      stream.getTracks().forEach((track) => track.stop());
      video.remove();
      return started;
    } catch (error) {
      failures.push("camera: " + error.name + " " + error.message);
      return true;
    }
  };
  const blobWorkerAnswers = () => within(new Promise((resolve) => {
    const worker = new Worker(URL.createObjectURL(new Blob(["onmessage = (event) => postMessage(event.data * 2);"])));
    worker.onmessage = (event) => { worker.terminate(); resolve(event.data === 42); };
    worker.onerror = () => resolve(false);
    worker.postMessage(21);
  }), "the worker").catch(() => false);
  const bridge = window.fenrowBridge;
  try {
    check("bridge injected before the page's scripts", window.hostBeforePage !== undefined && window.hostBeforePage === bridge);
    check("objects frozen", Object.isFrozen(bridge) && Object.isFrozen(window.fenrowRuntime));
    check("UTF-8 page", document.characterSet === "UTF-8", document.characterSet);
    check("secure context", window.isSecureContext === true);
    check("camera interface", !!(navigator.mediaDevices && navigator.mediaDevices.getUserMedia));
    // The page's code arrives in chunks, imported as modules the first time a page is shown.
    try {
      check("module imported from the page's own scheme", (await within(import("./assets/probe-chunk.js"), "import")).answer === 42);
    } catch (error) {
      check("module imported from the page's own scheme", false, error && error.message);
    }
    check("camera started", await cameraStarts());
    check("worker from a blob address", await blobWorkerAnswers());
    check("WebAssembly", typeof WebAssembly === "object" && typeof WebAssembly.instantiate === "function");

    // The database opens while the page starts: like Fenrow's page, ask until it is.
    let ready = false;
    for (let tries = 0; tries < 400 && !ready; tries++) {
      ready = (await bridge.call("IsReady")) === true;
      if (!ready) await new Promise((resolve) => setTimeout(resolve, 25));
    }
    check("IsReady", ready);
    const version = await bridge.call("GetVersion", []);
    check("GetVersion", typeof version === "string" && version.length > 0, version);

    const text = "naïve — 🚀 \"quoted\" \\ back\nline ";
    check("text round trip", (await bridge.call("SetStatementDismissed", [text])) === text);
    // Megabytes cross the bridge both ways intact: a signature image is one of
    // the calls allowed past the 1 MiB that other arguments are held to.
    const image = new Uint8Array(3 * 1024 * 1024);
    image.set([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
    for (let i = 8; i < image.length; i++) image[i] = (i * 7919) & 0xff;
    let binary = "";
    for (let i = 0; i < image.length; i += 0x8000) binary += String.fromCharCode(...image.subarray(i, i + 0x8000));
    const large = "data:image/png;base64," + btoa(binary);
    check("large round trip", (await bridge.call("SaveSignature", [large])) === true &&
        (await bridge.call("GetSignature", [])) === large);
    await bridge.call("DeleteSignature", []);
    check("large argument refused", (await rejection(bridge.call("SetStatementDismissed", ["x".repeat(2 * 1024 * 1024)]))) ===
        "SetStatementDismissed: the arguments are larger than 1 MiB");

    check("unknown operation", (await rejection(bridge.call("NoSuchOperation", []))) === 'unknown operation "NoSuchOperation"');
    check("wrong argument", (await rejection(bridge.call("SaveWindowState", ["wide", 600, false]))) ===
        "SaveWindowState: argument 1 must be an integer, got string");
    check("argument count", (await rejection(bridge.call("GetVersion", [1]))) === "GetVersion: expected 0 arguments, got 1");
    const raw = JSON.parse(await window.webkit.messageHandlers.fenrowBridge.postMessage(42));
    check("malformed message", typeof raw.error === "string" && raw.error.startsWith("malformed bridge call"), JSON.stringify(raw));

    // Many calls in flight at once: each answer must reach its own caller.
    const names = Array.from({ length: 64 }, (_, i) => "Overlap" + i);
    const answers = await Promise.all(names.map((name) => rejection(bridge.call(name, []))));
    check("overlapping calls", answers.every((answer, i) => answer === 'unknown operation "' + names[i] + '"'), answers.find((a, i) => a !== 'unknown operation "' + names[i] + '"'));

    check("clipboard", (await window.fenrowRuntime.clipboardSetText("from the probe")) === true);
    window.fenrowRuntime.browserOpenURL("file:///etc/passwd");
    window.fenrowRuntime.browserOpenURL("https://example.org/runtime");
    const link = document.createElement("a");
    link.href = "https://example.org/link";
    document.body.appendChild(link);
    link.click();
    location.href = "https://example.org/navigated";
    await new Promise((resolve) => setTimeout(resolve, 500));
    check("stays on its origin", location.href === "fenrow://app/", location.href);

    const kept = localStorage.getItem("fenrow:probe");
    if (kept === null) localStorage.setItem("fenrow:probe", "kept");
    else check("local storage", kept === "kept", kept);
    if (kept !== null) {
      const flood = await Promise.all(Array.from({ length: 10000 }, () => bridge.call("GetVersion", [])));
      check("10,000 calls at once", flood.every((answer) => answer === version));
    }
    const restart = kept === null && failures.length === 0;
    const report = (failures.length ? "FAIL " + failures.join("; ") : "PASS") +
        (kept === null ? " (storage set)" : " (storage kept)") + (restart ? ", restarting" : "");
    document.getElementById("status").textContent = report;
    const reported = bridge.call("SetPrintFileName", [report]);
    // Writes still queued behind the report when the probe closes the window.
    if (kept !== null) for (let i = 0; i < 2000; i++) bridge.call("SetStatementDismissed", ["queued " + i]).catch(() => {});
    await reported;
    if (restart) await bridge.call("RestartApp", []);
  } catch (error) {
    await bridge.call("SetPrintFileName", ["FAIL " + (error && error.message)]);
  }
})();
</script>
</body>
</html>
)HTML";

// Served as text/html with an explicit UTF-8 charset, which the page's characterSet check and the
// ü in its title depend on.
const fenrow::Asset kProbeAsset{"index.html", "text/html; charset=utf-8", kProbePage};
// A one-line module whose answer, 42, the page's dynamic import checks.
const fenrow::Asset kProbeChunk{"assets/probe-chunk.js", "text/javascript; charset=utf-8", "export const answer = 42;\n"};

// Page lookup handed to runWindow: paths arrive with a leading slash, the page's relative chunk
// import resolves to the first path, the root and /index.html both give the page, and every other
// path gets nullptr.
const fenrow::Asset* findProbeFile(std::string_view path) {
    if (path == "/assets/probe-chunk.js") return &kProbeChunk;
    return path == "/" || path == "/index.html" ? &kProbeAsset : nullptr;
}

// The length is checked first so the subtraction below cannot wrap; "PASS (storage set),
// restarting" ends in "restarting".
bool endsWith(const std::string& text, std::string_view end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Stops the window once the page has reported, unless the page restarts it.
gboolean stopWhenReported(gpointer data) {
    // data is main's App, passed when the timeout was added.
    auto* app = static_cast<fenrow::App*>(data);
    std::string report = app->printFileName();
    // No report yet, so the 50 ms poll keeps running.
    if (report.empty()) return G_SOURCE_CONTINUE;
    // A first run that asks for a restart is left to go on to RestartApp; any other report, PASS
    // or FAIL, stops the window.
    if (!endsWith(report, "restarting")) std::raise(SIGTERM);
    // Removing the source means SIGTERM is raised at most once for this registration.
    return G_SOURCE_REMOVE;
}

}  // namespace

// Every thread the probe's process starts (GTK's, WebKit's, the bridge's
// workers) is started here, so the probe can count them.
std::atomic<int> threadsStarted = 0;

// Counts every thread creation in the process before passing the call on; main compares the count
// with kMostThreads.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*routine)(void*),
                              void* argument) noexcept {
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    // The C library's own pthread_create, found as the next definition after this one; a
    // function-local static is initialised once, even when threads race to the first call.
    static const auto next = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    // Counted before the real call, so attempts that then fail count too.
    ++threadsStarted;
    // Passes the caller's arguments through unchanged and returns the real result, so callers see
    // no difference.
    return next(thread, attributes, routine, argument);
}

// A thread per bridge call would start over 10,000; the window itself needs a few dozen.
constexpr int kMostThreads = 200;

// argc only feeds the printed argument count; argv is unused.
int main(int argc, char**) {
    fenrow::App app;
    // Polls every 50 ms on GLib's default main context; app lives for all of main, so the pointer
    // stays valid.
    g_timeout_add(50, stopWhenReported, &app);
    // WindowState{} starts from the default window state rather than a saved one.
    int status = fenrow::gtk::runWindow(app, fenrow::WindowState{}, findProbeFile);
    std::string report = app.printFileName();
    // A page that never called SetPrintFileName leaves the report empty, which counts as a failure
    // here.
    if (report.empty()) report = "FAIL the page never reported";
    // Read once, so the check and the printed count agree even if more threads start.
    int threads = threadsStarted;
    // FAIL goes in front, so the PASS prefix test below fails while the page's own report is still
    // printed.
    if (threads > kMostThreads) report = "FAIL too many threads; " + report;
    std::printf("pid %d, arguments %d: %s; %d threads started\n", static_cast<int>(::getpid()), argc - 1, report.c_str(),
                threads);
    // Flushed explicitly so the line is written out before the process ends.
    std::fflush(stdout);
    // Exit 0 needs both runWindow returning 0 and a report that begins with PASS; rfind at
    // position 0 is a prefix test, so "FAIL too many threads; PASS (storage kept)" exits 1.
    return status == 0 && report.rfind("PASS", 0) == 0 ? 0 : 1;
}
