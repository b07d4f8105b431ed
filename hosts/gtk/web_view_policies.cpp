// Navigation, permission and print decisions of the window's web view. Each
// handler answers the decision itself (returns TRUE) except printing, where
// WebKit's own handler then runs the print dialog for the frame that asked.
#include "hosts/gtk/web_view_policies.hpp"

#include <string>

#include "hosts/gtk/app_scheme.hpp"
#include "os/launcher.hpp"
#include "util/log.hpp"

namespace fenrow::gtk {
namespace {

// Documents a frame of the page may show: the page itself and the empty or
// inline documents it builds for printing. Nothing from elsewhere, since every
// frame can reach the bridge.
bool isPageDocument(const std::string& uri) {
    return isAppUri(uri) || uri == "about:blank" || uri == "about:srcdoc";
}

bool isOwnPage(WebKitWebView* view) {
    const char* uri = webkit_web_view_get_uri(view);
    return uri && isAppUri(uri);
}

}  // namespace

WebViewPolicies::~WebViewPolicies() {
    if (lastPrintSettings_) g_object_unref(lastPrintSettings_);
}

void WebViewPolicies::attach(WebKitWebView* view) {
    g_signal_connect(view, "decide-policy", G_CALLBACK(onDecidePolicy), this);
    g_signal_connect(view, "permission-request", G_CALLBACK(onPermissionRequest), this);
    g_signal_connect(view, "print", G_CALLBACK(onPrint), this);
}

gboolean WebViewPolicies::onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                         gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;  // WebKit's own choice (show or download)

    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
    const char* requested = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    std::string uri = requested ? requested : "";

    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && isPageDocument(uri)) {
        webkit_policy_decision_use(decision);
        return TRUE;
    }
    bool followedByUser = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION ||
                          webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
    if (followedByUser && isWebAddress(uri)) {
        if (auto opened = openInBrowser(uri); !opened) logf("window: opening a link: {}", opened.error());
    }
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

gboolean WebViewPolicies::onPermissionRequest(WebKitWebView* view, WebKitPermissionRequest* request, gpointer) {
    bool camera = WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request) &&
                  !webkit_user_media_permission_is_for_display_device(WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request));
    // Listing the cameras (with their names) belongs to choosing one.
    bool cameraList = WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request);
    if ((camera || cameraList) && isOwnPage(view)) {
        webkit_permission_request_allow(request);
    } else {
        webkit_permission_request_deny(request);
    }
    return TRUE;
}

gboolean WebViewPolicies::onPrint(WebKitWebView*, WebKitPrintOperation* operation, gpointer self) {
    auto* policies = static_cast<WebViewPolicies*>(self);
    GtkPrintSettings* settings = policies->lastPrintSettings_ ? gtk_print_settings_copy(policies->lastPrintSettings_)
                                                              : gtk_print_settings_new();
    std::string name = policies->app_.printFileName();
    if (!name.empty()) gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_BASENAME, name.c_str());
    webkit_print_operation_set_print_settings(operation, settings);
    g_object_unref(settings);
    g_signal_connect(operation, "finished", G_CALLBACK(onPrintFinished), policies);
    return FALSE;
}

void WebViewPolicies::onPrintFinished(WebKitPrintOperation* operation, gpointer self) {
    auto* policies = static_cast<WebViewPolicies*>(self);
    GtkPrintSettings* used = webkit_print_operation_get_print_settings(operation);
    if (!used) return;
    if (policies->lastPrintSettings_) g_object_unref(policies->lastPrintSettings_);
    policies->lastPrintSettings_ = gtk_print_settings_copy(used);
    // The next print proposes its own name, in the folder the user printed to last.
    GtkPrintSettings* kept = policies->lastPrintSettings_;
    if (const char* uri = gtk_print_settings_get(kept, GTK_PRINT_SETTINGS_OUTPUT_URI)) {
        // GTK's "print to file" takes the folder as a plain path.
        if (char* file = g_filename_from_uri(uri, nullptr, nullptr)) {
            char* folder = g_path_get_dirname(file);
            gtk_print_settings_set(kept, GTK_PRINT_SETTINGS_OUTPUT_DIR, folder);
            g_free(folder);
            g_free(file);
        }
        gtk_print_settings_unset(kept, GTK_PRINT_SETTINGS_OUTPUT_URI);
    }
    gtk_print_settings_unset(kept, GTK_PRINT_SETTINGS_OUTPUT_BASENAME);
}

}  // namespace fenrow::gtk
