// Answers fenrow://app requests from the embedded files. Bodies are static
// (compiled into the program), so streams point at them without copying.
#include "hosts/gtk/app_scheme.hpp"

#include <string>

#include "hosts/gtk/gobject_ref.hpp"
#include "hosts/gtk/host_script.hpp"

namespace fenrow::gtk {
namespace {

// Matched as a prefix by isAppUri.
constexpr std::string_view kAppOrigin = "fenrow://app";

// The media type (WebKit takes it without parameters, so the charset travels
// in the Content-Type header) and no caching: the files never change in a run.
void setHeaders(WebKitURISchemeResponse* response, std::string_view mime) {
    // "text/html; charset=utf-8" becomes "text/html"; with no ';' the whole type is kept, then
    // trailing spaces are trimmed.
    std::string type(mime.substr(0, mime.find(';')));
    while (!type.empty() && type.back() == ' ') type.pop_back();
    webkit_uri_scheme_response_set_content_type(response, type.c_str());

    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    // The header keeps the full type with its charset.
    soup_message_headers_replace(headers, "Content-Type", std::string(mime).c_str());
    soup_message_headers_replace(headers, "Cache-Control", "no-store");
    webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
}

void respond(WebKitURISchemeRequest* request, int status, std::string_view mime, std::string_view body) {
    // The stream reads body in place and is given no free function, so body must outlive it.
    GObjectRef<GInputStream> stream(g_memory_input_stream_new_from_data(body.data(), body.size(), nullptr));
    GObjectRef<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), body.size()));
    webkit_uri_scheme_response_set_status(response.get(), status, nullptr);
    setHeaders(response.get(), mime);
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void serveRequest(WebKitURISchemeRequest* request, gpointer data) {
    const auto& pageFiles = *static_cast<PageFiles*>(data);
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    const char* path = webkit_uri_scheme_request_get_path(request);
    // A missing URI or path, or a URI from another origin, gets a 404.
    if (!uri || !isAppUri(uri) || !path) {
        respond(request, 404, "text/plain; charset=utf-8", "not found");
        return;
    }
    std::string_view wanted(path);
    // The host script is checked first, so a page file at this path is never served.
    if (wanted == "/host.js") {
        respond(request, 200, "text/javascript; charset=utf-8", windowHostScript());
    } else if (const Asset* asset = pageFiles(wanted)) {
        respond(request, 200, asset->mime, asset->bytes);
    } else {
        respond(request, 404, "text/plain; charset=utf-8", "not found");
    }
}

void deletePageFiles(gpointer data) { delete static_cast<PageFiles*>(data); }

}  // namespace

bool isAppUri(std::string_view uri) {
    if (uri.substr(0, kAppOrigin.size()) != kAppOrigin) return false;
    return uri.size() == kAppOrigin.size() || uri[kAppOrigin.size()] == '/';
}

void registerAppScheme(WebKitWebContext* context, PageFiles pageFiles) {
    // The heap copy of pageFiles belongs to WebKit and is freed through deletePageFiles.
    webkit_web_context_register_uri_scheme(context, kAppScheme, serveRequest, new PageFiles(std::move(pageFiles)),
                                           deletePageFiles);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, kAppScheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAppScheme);
}

}  // namespace fenrow::gtk
