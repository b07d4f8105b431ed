// Carries the page's bridge calls to App and their answers back. Each call
// runs on a thread of its own, so calls overlap; answers are handed to WebKit
// on the GTK thread. Also answers the small runtime services of the host
// script (opening a web address, writing the clipboard) on the GTK thread.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "app/app.hpp"

namespace fenrow::gtk {

class BridgeChannel {
public:
    explicit BridgeChannel(App& app);
    BridgeChannel(const BridgeChannel&) = delete;
    BridgeChannel& operator=(const BridgeChannel&) = delete;

    // Registers the script message handlers the host script posts to.
    void attach(WebKitUserContentManager* manager);

    // For shutdown, on the GTK thread after its main loop ended: answers no
    // more calls and returns once every running call has finished, turning the
    // main context meanwhile so calls waiting on the GTK thread get answers.
    void drain();

    // The JSON text a page receives for a bridge reply: {"result": …} or {"error": "…"}.
    static std::string encodeReply(const BridgeReply& reply);

private:
    struct PendingCall;

    static gboolean onBridgeMessage(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                    gpointer self);
    static gboolean onRuntimeMessage(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                     gpointer self);

    void start(PendingCall* call);
    void run(PendingCall* call);
    void deliver(PendingCall* call, const std::string& replyText);

    App& app_;
    const bool logCalls_;
    bool closing_ = false;  // GTK thread only
    int unanswered_ = 0;    // GTK thread only: calls started and not yet answered
};

}  // namespace fenrow::gtk
