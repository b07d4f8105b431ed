// The window's life: builds the window around the web view, runs App's hooks
// around GTK's main loop, stops on SIGINT, SIGTERM and SIGHUP, and restarts
// the program when asked. Everything here runs on the GTK thread.
#include "hosts/gtk/window.hpp"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>
#include <cstdio>
#include <thread>

#include "app/window_fit.hpp"
#include "hosts/gtk/bridge_channel.hpp"
#include "hosts/gtk/debug_log.hpp"
#include "hosts/gtk/gobject_ref.hpp"
#include "hosts/gtk/single_instance.hpp"
#include "hosts/gtk/web_view.hpp"
#include "hosts/gtk/web_view_policies.hpp"
#include "hosts/gtk/webkit_environment.hpp"
#include "hosts/gtk/window_shell.hpp"
#include "util/log.hpp"

namespace fenrow::gtk {
namespace {

// How long the page may take to hand over what it is still saving when the
// window's close button is pressed, before the window closes anyway.
constexpr guint kPageCloseGraceMs = 1500;

void paintWindowBackground(GtkWidget* window) {
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, "window { background-color: rgb(13, 17, 23); }", -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);
}

// The page's logo becomes the window's icon; without it the desktop shows its
// default. The logo is read as a PNG drawn from logo.svg beforehand
// (rsvg-convert -w 128 -h 128 logo.svg -o logo-128.png): GDK's SVG loader
// would map the whole SVG renderer into the process for one small picture.
void setWindowIcon(GtkWidget* window, const PageFiles& pageFiles) {
    const Asset* logo = pageFiles("assets/logo-128.png");
    if (!logo) return;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    bool loaded = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(logo->bytes.data()),
                                          logo->bytes.size(), nullptr);
    loaded = gdk_pixbuf_loader_close(loader, nullptr) && loaded;
    if (GdkPixbuf* icon = loaded ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr) {
        gtk_window_set_icon(GTK_WINDOW(window), icon);
    }
    g_object_unref(loader);
}

// The work area (without panels) of the monitor the window opens on: the
// primary one, else the first; 0 × 0 when the display names none.
WorkArea startingWorkArea() {
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return {};
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (!monitor && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
    if (!monitor) return {};
    GdkRectangle area{};
    gdk_monitor_get_workarea(monitor, &area);
    return {area.width, area.height};
}

GtkWidget* newWindow(const WindowState& state) {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Fenrow");
    const WorkArea area = startingWorkArea();
    const WindowSize size = fitToWorkArea(state, area);
    gtk_window_set_default_size(GTK_WINDOW(window), size.width, size.height);
    gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
    const WindowSize smallest = minimumSizeFor(area);
    GdkGeometry minimum{};
    minimum.min_width = smallest.width;
    minimum.min_height = smallest.height;
    gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &minimum, GDK_HINT_MIN_SIZE);
    if (state.maximized) gtk_window_maximize(GTK_WINDOW(window));
    paintWindowBackground(window);
    return window;
}

// What the signal handlers below need.
struct Window {
    App& app;
    WindowShell& shell;
    GMainLoop* loop;
    GtkWidget* widget = nullptr;
    WebKitWebView* view = nullptr;
    bool pageLoadedSinceCrash = false;
    guint closeGrace = 0;
};

void onDestroyed(GtkWidget*, gpointer data) {
    auto* window = static_cast<Window*>(data);
    if (window->closeGrace != 0) g_source_remove(window->closeGrace);
    window->closeGrace = 0;
    window->widget = nullptr;
    window->view = nullptr;
    window->shell.setWindow(nullptr);
    g_main_loop_quit(window->loop);
}

gboolean closeAfterGrace(gpointer data) {
    auto* window = static_cast<Window*>(data);
    window->closeGrace = 0;
    window->shell.closeWindow();
    return G_SOURCE_REMOVE;
}

// The window's close button closes the way quitting does, dialogs first. The
// page is asked first (its "beforeunload"), so that text typed a moment ago
// and not yet saved is sent before the page goes; the page's answer closes
// the window through its "close" signal, or the grace period ends it.
gboolean onDeleteRequested(GtkWidget*, GdkEvent*, gpointer data) {
    auto* window = static_cast<Window*>(data);
    if (!window->view || window->closeGrace != 0) {
        window->shell.closeWindow();
        return TRUE;
    }
    window->closeGrace = g_timeout_add(kPageCloseGraceMs, closeAfterGrace, window);
    webkit_web_view_try_close(window->view);
    return TRUE;
}

gboolean onStopSignal(gpointer data) {
    static_cast<Window*>(data)->shell.closeWindow();
    return G_SOURCE_CONTINUE;
}

void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    if (event == WEBKIT_LOAD_COMMITTED) logStartupMilestone("the page's first bytes arrived");
    if (event != WEBKIT_LOAD_FINISHED) return;
    logStartupMilestone("the page loaded");
    auto* window = static_cast<Window*>(data);
    window->pageLoadedSinceCrash = true;
    window->app.installPrintHook();
}

gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, char* uri, GError* error, gpointer) {
    logf("window: cannot load {}: {}", uri ? uri : "", error ? error->message : "unknown error");
    return FALSE;
}

// A crashed page is reloaded, but only once it had loaded since the last
// crash, so a page that cannot start does not spin.
void onWebProcessEnded(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
    auto* window = static_cast<Window*>(data);
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
    bool reload = window->pageLoadedSinceCrash;
    logf("window: the page's process ended ({}){}",
         reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "out of memory" : "crashed",
         reload ? "; reloading" : "");
    window->pageLoadedSinceCrash = false;
    if (reload) webkit_web_view_reload(view);
}

void onPageClosed(WebKitWebView*, gpointer data) { static_cast<Window*>(data)->shell.closeWindow(); }

// Shows the window until it closes, then runs the shutdown hook.
void showUntilClosed(App& app, WindowShell& shell, SingleInstance& instance, const WindowState& state,
                     PageFiles pageFiles) {
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    Window window{app, shell, loop};
    BridgeChannel bridge(app);
    WebViewPolicies policies(app);

    GObjectRef<WebKitWebContext> context(newWebContext(pageFiles));
    GObjectRef<WebKitUserContentManager> content(newContentManager(bridge));
    window.view = newWebView(context.get(), content.get());
    policies.attach(window.view);
    g_signal_connect(window.view, "load-changed", G_CALLBACK(onLoadChanged), &window);
    g_signal_connect(window.view, "load-failed", G_CALLBACK(onLoadFailed), &window);
    g_signal_connect(window.view, "web-process-terminated", G_CALLBACK(onWebProcessEnded), &window);
    g_signal_connect(window.view, "close", G_CALLBACK(onPageClosed), &window);

    // The page's processes start first. The database opens on a thread of its
    // own meanwhile, so that the main loop can serve those processes from the
    // start: the page asks IsReady, answered true once the file is open,
    // before it asks anything else.
    webkit_web_view_load_uri(window.view, kAppPageUri);
    logStartupMilestone("the page requested");
    std::thread opening([&app, &shell] {
        app.startup(&shell);
        logStartupMilestone("the database opened");
    });

    window.widget = newWindow(state);
    setWindowIcon(window.widget, pageFiles);
    gtk_container_add(GTK_CONTAINER(window.widget), GTK_WIDGET(window.view));
    g_signal_connect(window.widget, "delete-event", G_CALLBACK(onDeleteRequested), &window);
    g_signal_connect(window.widget, "destroy", G_CALLBACK(onDestroyed), &window);
    shell.setWindow(window.widget);

    guint stopSources[] = {g_unix_signal_add(SIGTERM, onStopSignal, &window),
                           g_unix_signal_add(SIGINT, onStopSignal, &window),
                           g_unix_signal_add(SIGHUP, onStopSignal, &window)};

    instance.onActivate([&window] {
        if (window.widget) gtk_window_present(GTK_WINDOW(window.widget));
    });

    gtk_widget_show_all(window.widget);
    logStartupMilestone("the window shown");
    g_main_loop_run(loop);
    instance.onActivate(nullptr);
    opening.join();

    for (guint source : stopSources) g_source_remove(source);
    shell.close();
    bridge.drain();
    // Text copied from the page outlives the window where a clipboard manager runs.
    gtk_clipboard_store(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    app.shutdown();
    g_main_loop_unref(loop);
}

}  // namespace

int runWindow(App& app, const WindowState& state, PageFiles pageFiles) {
    logStartupMilestone("the window's code loaded");
    applyWebKitDefaults();
    // The application id: desktop environments match the window to its desktop
    // entry and icon by it (the Wayland app id and both parts of the X11 class).
    g_set_prgname(kApplicationId);
    g_set_application_name("Fenrow");
    if (!gtk_init_check(nullptr, nullptr)) {
        std::fprintf(stderr, "Error: cannot open a display for the window\n");
        return 1;
    }
    logStartupMilestone("the display opened");
    // After gtk_init, which would otherwise derive the class from the program name, capitalised.
    gdk_set_program_class(kApplicationId);
    SingleInstance instance;
    if (instance.runsElsewhere()) return 0;  // the running Fenrow comes forward instead
    WindowShell shell;
    showUntilClosed(app, shell, instance, state, std::move(pageFiles));
    if (shell.restartRequested()) startAgain();
    return 0;
}

}  // namespace fenrow::gtk
