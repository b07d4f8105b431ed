// Creating the web view and what it is made of.
#include "hosts/gtk/web_view.hpp"

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "hosts/gtk/debug_log.hpp"
#include "hosts/gtk/gobject_ref.hpp"
#include "hosts/gtk/host_script.hpp"
#include "os/folders.hpp"
#include "util/log.hpp"

namespace fenrow::gtk {
namespace {

constexpr GdkRGBA kBackground{13 / 255.0, 17 / 255.0, 23 / 255.0, 1.0};

// A folder for the web view's own files, under one of the user's base folders.
std::optional<std::string> webViewFolder(std::optional<std::string> base) {
    if (!base) return std::nullopt;
    return joinPath(joinPath(*base, "Fenrow"), "webview");
}

// Tests of the window (Xvfb has no camera) ask WebKit for its stand-in
// cameras; a user's window only ever sees real ones.
bool mockCameraRequested() {
    const char* value = std::getenv("FENROW_TEST_MOCK_CAMERA");
    return value && std::string_view(value) == "1";
}

}  // namespace

WebKitWebContext* newWebContext(PageFiles pageFiles) {
    auto dataFolder = webViewFolder(userDataDir());
    auto cacheFolder = webViewFolder(userCacheDir());
    GObjectRef<WebKitWebsiteDataManager> storage;
    if (dataFolder && cacheFolder) {
        storage = GObjectRef<WebKitWebsiteDataManager>(webkit_website_data_manager_new(
            "base-data-directory", dataFolder->c_str(), "base-cache-directory", cacheFolder->c_str(), nullptr));
    } else {
        logf("window: no home folder; the page's local storage lasts for this run only");
        storage = GObjectRef<WebKitWebsiteDataManager>(webkit_website_data_manager_new_ephemeral());
    }
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(storage.get());
    webkit_web_context_set_sandbox_enabled(context, TRUE);
    webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    registerAppScheme(context, std::move(pageFiles));
    return context;
}

WebKitUserContentManager* newContentManager(BridgeChannel& bridge) {
    WebKitUserContentManager* manager = webkit_user_content_manager_new();
    std::string source(windowHostScript());
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);
    bridge.attach(manager);
    return manager;
}

WebKitWebView* newWebView(WebKitWebContext* context, WebKitUserContentManager* content) {
    auto* view = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, nullptr));
    WebKitSettings* settings = webkit_web_view_get_settings(view);
    webkit_settings_set_enable_media_stream(settings, TRUE);  // the camera, for the transfer stream
    if (mockCameraRequested()) webkit_settings_set_enable_mock_capture_devices(settings, TRUE);
    // One page that never navigates away has no use for a back-forward cache.
    webkit_settings_set_enable_page_cache(settings, FALSE);
    // The page's console is part of the bridge log: both explain what the page did.
    if (debugLogRequested()) webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
    webkit_web_view_set_background_color(view, &kBackground);
    return view;
}

}  // namespace fenrow::gtk
