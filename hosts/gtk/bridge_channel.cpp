// Bridge calls: decoded on the GTK thread from the script message, run on a
// worker of the pool, answered on the GTK thread. The WebKit reply object is
// only ever touched on the GTK thread; the worker merely carries it.
#include "hosts/gtk/bridge_channel.hpp"

#include <gtk/gtk.h>

#include <chrono>
#include <cstdlib>
#include <optional>

#include "hosts/gtk/debug_log.hpp"
#include "hosts/gtk/host_script.hpp"
#include "hosts/gtk/main_thread.hpp"
#include "os/launcher.hpp"
#include "util/json.hpp"
#include "util/log.hpp"

namespace fenrow::gtk {
namespace {

using Clock = std::chrono::steady_clock;

// A string property of a posted object, or nothing when absent or not a string.
std::optional<std::string> stringProperty(JSCValue* object, const char* name) {
    if (!jsc_value_is_object(object)) return std::nullopt;
    JSCValue* property = jsc_value_object_get_property(object, name);
    std::optional<std::string> text;
    if (property && jsc_value_is_string(property)) {
        char* value = jsc_value_to_string(property);
        text = std::string(value);
        g_free(value);
    }
    if (property) g_object_unref(property);
    return text;
}

void replyWith(WebKitScriptMessageReply* reply, JSCValue* value) {
    webkit_script_message_reply_return_value(reply, value);
    g_object_unref(value);
}

// Debug log lines stay short: results can be long lists.
std::string shortened(const std::string& text) {
    constexpr std::size_t limit = 64;
    return text.size() <= limit ? text : text.substr(0, limit) + "…";
}

}  // namespace

// One call between its arrival and its answer. Owned by the pool's queue,
// then by the worker running it, then by the GTK-thread task that answers it.
struct BridgeChannel::PendingCall {
    std::string operation;
    std::string arguments;
    WebKitScriptMessageReply* reply;  // one reference, released on the GTK thread
    JSCContext* context;              // one reference, for building the answer value
    Clock::time_point arrived = Clock::now();
};

BridgeChannel::BridgeChannel(App& app)
    : app_(app),
      logCalls_(debugLogRequested()),
      // Shared (non-exclusive) threads: started as calls arrive, up to kWorkers.
      workers_(g_thread_pool_new(runOnWorker, this, kWorkers, FALSE, nullptr)) {}

BridgeChannel::~BridgeChannel() {
    if (workers_) drain();
}

void BridgeChannel::attach(WebKitUserContentManager* manager) {
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, kBridgeHandler, nullptr);
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, kRuntimeHandler, nullptr);
    g_signal_connect(manager, (std::string("script-message-with-reply-received::") + kBridgeHandler).c_str(),
                     G_CALLBACK(onBridgeMessage), this);
    g_signal_connect(manager, (std::string("script-message-with-reply-received::") + kRuntimeHandler).c_str(),
                     G_CALLBACK(onRuntimeMessage), this);
}

std::string BridgeChannel::encodeReply(const BridgeReply& reply) {
    if (reply.kind == BridgeReply::Kind::Ok) return "{\"result\":" + reply.body + "}";
    return Json{{"error", reply.body}}.dump(-1, ' ', false, Json::error_handler_t::replace);
}

gboolean BridgeChannel::onBridgeMessage(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                        gpointer self) {
    auto* channel = static_cast<BridgeChannel*>(self);
    auto operation = stringProperty(message, "op");
    auto arguments = stringProperty(message, "args");
    if (!operation || !arguments) {
        std::string text = encodeReply({BridgeReply::Kind::BadArguments,
                                        "malformed bridge call: expected an operation name and a JSON argument list"});
        replyWith(reply, jsc_value_new_string(jsc_value_get_context(message), text.c_str()));
        return TRUE;
    }
    webkit_script_message_reply_ref(reply);
    auto* context = JSC_CONTEXT(g_object_ref(jsc_value_get_context(message)));
    channel->start(new PendingCall{std::move(*operation), std::move(*arguments), reply, context});
    return TRUE;
}

void BridgeChannel::start(PendingCall* call) {
    ++unanswered_;
    if (!workers_) {
        // Drained: the page goes with the window, and nothing runs any more.
        release(call);
        return;
    }
    GError* error = nullptr;
    g_thread_pool_push(workers_, call, &error);
    if (error) {
        // The call stays queued and a running worker takes it in turn (and may
        // already have: the call is no longer ours to read).
        logf("bridge: cannot start another worker: {}", error->message);
        g_error_free(error);
    }
}

void BridgeChannel::runOnWorker(gpointer call, gpointer self) {
    static_cast<BridgeChannel*>(self)->run(static_cast<PendingCall*>(call));
}

// On a worker thread. Touches nothing of the channel after queueing the answer.
void BridgeChannel::run(PendingCall* call) {
    if (dropQueued_) {
        ++dropped_;
        postToMainThread([this, call] { release(call); });
        return;
    }
    std::string replyText = encodeReply(app_.call(call->operation, call->arguments));
    postToMainThread([this, call, replyText = std::move(replyText)] { deliver(call, replyText); });
}

void BridgeChannel::deliver(PendingCall* call, const std::string& replyText) {
    if (!closing_) {
        replyWith(call->reply, jsc_value_new_string(call->context, replyText.c_str()));
        if (logCalls_) {
            double ms = std::chrono::duration<double, std::milli>(Clock::now() - call->arrived).count();
            logf("bridge: {} -> {} ({:.1f} ms)", call->operation, shortened(replyText), ms);
        }
    }
    release(call);
}

void BridgeChannel::release(PendingCall* call) {
    webkit_script_message_reply_unref(call->reply);
    g_object_unref(call->context);
    delete call;
    --unanswered_;
}

gboolean BridgeChannel::onRuntimeMessage(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                         gpointer) {
    JSCContext* context = jsc_value_get_context(message);
    auto service = stringProperty(message, "fn");
    if (service == "browserOpenURL") {
        auto url = stringProperty(message, "url").value_or("");
        auto opened = openInBrowser(url);
        if (!opened) logf("browserOpenURL: {}", opened.error());
        replyWith(reply, jsc_value_new_boolean(context, opened.ok()));
    } else if (service == "clipboardSetText") {
        auto text = stringProperty(message, "text");
        if (text) {
            GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
            gtk_clipboard_set_text(clipboard, text->data(), int(text->size()));
            // Lets a clipboard manager keep the text once Fenrow has closed.
            gtk_clipboard_set_can_store(clipboard, nullptr, 0);
        }
        replyWith(reply, jsc_value_new_boolean(context, text.has_value()));
    } else {
        webkit_script_message_reply_return_error_message(reply, "unknown runtime service");
    }
    return TRUE;
}

void BridgeChannel::drain() {
    closing_ = true;
    dropQueued_ = true;
    // Each answer or release arrives as a main-context task, which wakes the blocking iteration.
    while (unanswered_ > 0) g_main_context_iteration(nullptr, TRUE);
    g_thread_pool_free(workers_, FALSE, TRUE);
    workers_ = nullptr;
    if (dropped_ > 0) logf("bridge: closed with {} queued calls dropped unrun", dropped_.load());
}

}  // namespace fenrow::gtk
