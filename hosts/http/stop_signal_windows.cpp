// Routes the console's control events into an event the main thread waits for.
#include <windows.h>

#include "hosts/http/stop_signal.hpp"
#include "os/utf16_windows.hpp"

namespace fenrow {

struct StopSignal::Channel {
    HANDLE event;
};

namespace {

HANDLE stopEvent = nullptr;

// Runs on a thread the system starts. Answering TRUE keeps the default
// handler (which would end the process at once) from running; the main
// thread then shuts down in order. For closing, logging off and shutting
// down the system waits a few seconds for that before ending the process.
BOOL WINAPI onConsoleControl(DWORD) {
    SetEvent(stopEvent);
    return TRUE;
}

}  // namespace

Result<StopSignal*> StopSignal::install() {
    static StopSignal* installed = nullptr;
    if (installed) return installed;
    // Manual reset: once asked to stop, every later wait returns at once too.
    stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!stopEvent) return fail("cannot create an event: " + windowsErrorText(GetLastError()));
    SetConsoleCtrlHandler(onConsoleControl, TRUE);
    installed = new StopSignal(new Channel{stopEvent});
    return installed;
}

void StopSignal::request() { SetEvent(channel_->event); }

void StopSignal::wait() { WaitForSingleObject(channel_->event, INFINITE); }

}  // namespace fenrow
