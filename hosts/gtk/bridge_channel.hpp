// Carries the page's bridge calls to App and their answers back. Calls run on
// a small pool of worker threads, so they overlap, and wait in the pool's
// queue when every worker is busy: a page that fires thousands of calls at
// once gets them answered in turn instead of a thread each. Answers are handed
// to WebKit on the GTK thread. Also answers the small runtime services of the
// host script (opening a web address, writing the clipboard) on the GTK thread.
#pragma once

#include <webkit2/webkit2.h>

#include <atomic>
#include <string>

#include "app/app.hpp"

namespace fenrow::gtk {

class BridgeChannel {
public:
    // How many calls run at once. Enough for a page's overlapping reads beside
    // a long import or an open file dialog; more would only contend for the
    // one database.
    static constexpr int kWorkers = 8;

    explicit BridgeChannel(App& app);
    ~BridgeChannel();
    BridgeChannel(const BridgeChannel&) = delete;
    BridgeChannel& operator=(const BridgeChannel&) = delete;

    // Registers the script message handlers the host script posts to.
    void attach(WebKitUserContentManager* manager);

    // For shutdown, on the GTK thread after its main loop ended: answers no
    // more calls, lets the running ones finish and drops the queued ones
    // unrun (their page is gone, so nobody waits for an answer). Turns the
    // main context meanwhile, so calls waiting on the GTK thread get answers.
    void drain();

    // The JSON text a page receives for a bridge reply: {"result": …} or {"error": "…"}.
    static std::string encodeReply(const BridgeReply& reply);

private:
    struct PendingCall;

    static gboolean onBridgeMessage(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                    gpointer self);
    static gboolean onRuntimeMessage(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                     gpointer self);

    static void runOnWorker(gpointer call, gpointer self);

    void start(PendingCall* call);
    void run(PendingCall* call);
    void deliver(PendingCall* call, const std::string& replyText);
    void release(PendingCall* call);

    App& app_;
    const bool logCalls_;
    GThreadPool* workers_;
    std::atomic<bool> dropQueued_ = false;  // set once, by drain()
    std::atomic<int> dropped_ = 0;          // queued calls drain() left unrun
    bool closing_ = false;                  // GTK thread only
    int unanswered_ = 0;                    // GTK thread only: calls queued or running, not yet released
};

}  // namespace fenrow::gtk
