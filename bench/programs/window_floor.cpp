// The floor for the native window's start and memory: a bare GTK window
// holding a WebKit web view that loads a one-line page, which posts one
// message. It prints "ready" on stderr when the message arrives and closes on
// SIGTERM. Like Fenrow's window it sets WebKit's environment defaults and runs
// the page's process in WebKit's sandbox, which a program showing its own
// page keeps and so is part of the floor.
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* kPage =
    "<!doctype html><title>floor</title><script>webkit.messageHandlers.ready.postMessage(1)</script>";

void onReady(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer) {
    std::fprintf(stderr, "ready\n");
    std::fflush(stderr);
}

gboolean onStop(gpointer) {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
}

}  // namespace

int main() {
    ::setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
    ::setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
    if (!gtk_init_check(nullptr, nullptr)) {
        std::fprintf(stderr, "window_floor: cannot open a display\n");
        return 1;
    }
    webkit_web_context_set_sandbox_enabled(webkit_web_context_get_default(), TRUE);
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    g_signal_connect(content, "script-message-received::ready", G_CALLBACK(onReady), nullptr);
    webkit_user_content_manager_register_script_message_handler(content, "ready");
    GtkWidget* view = webkit_web_view_new_with_user_content_manager(content);
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), kPage, "about:blank");

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 1440, 800);
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    g_unix_signal_add(SIGTERM, onStop, nullptr);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
