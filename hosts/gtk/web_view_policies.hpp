// What the web view may do beyond showing the page: where it may navigate,
// which permissions it gets, and how printing is set up.
#pragma once

#include <webkit2/webkit2.h>

#include "app/app.hpp"

namespace fenrow::gtk {

// Keeps the web view on the app's own origin (web addresses the user follows
// open in the system browser instead), grants the camera to the app's own page
// only, and proposes App's print file name to the print dialog.
class WebViewPolicies {
public:
    explicit WebViewPolicies(App& app) : app_(app) {}
    ~WebViewPolicies();
    WebViewPolicies(const WebViewPolicies&) = delete;
    WebViewPolicies& operator=(const WebViewPolicies&) = delete;

    void attach(WebKitWebView* view);

private:
    static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer);
    static gboolean onPermissionRequest(WebKitWebView*, WebKitPermissionRequest*, gpointer);
    static gboolean onPrint(WebKitWebView*, WebKitPrintOperation*, gpointer self);
    static void onPrintFinished(WebKitPrintOperation*, gpointer self);

    App& app_;
    GtkPrintSettings* lastPrintSettings_ = nullptr;  // the user's choices, kept for the next print
};

}  // namespace fenrow::gtk
