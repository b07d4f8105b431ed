// Browser mode: serves the embedded page, the host script and the bridge on
// 127.0.0.1 until SIGINT, SIGTERM or the page asks to quit or restart.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include <fmt/format.h>

#include "hosts/assets.hpp"
#include "hosts/hosts.hpp"
#include "hosts/http/access_token.hpp"
#include "hosts/http/api_reply.hpp"
#include "hosts/http/deadline_server.hpp"
#include "hosts/http/elastic_task_queue.hpp"
#include "hosts/http/host_script.hpp"
#include "hosts/http/request_guard.hpp"
#include "hosts/http/serve_shell.hpp"
#include "hosts/http/socket_calls.hpp"
#include "hosts/http/stop_signal.hpp"
#include "store/database_lock.hpp"
#include "util/log.hpp"

namespace fenrow {
namespace {

// Every open connection holds a worker (see ElasticTaskQueue); workers are
// started as connections need them, up to this many. Sleeping workers cost
// little, and hundreds of sockets held open by other local programs must
// still leave workers for the page.
constexpr std::size_t kMaxWorkerThreads = 1024;
// A connection that sends nothing for this long in the middle of a request
// (its headers, say) is dropped, so a stalled client lets its worker go.
// Requests come from this computer, where a pause this long only happens on
// purpose. A trickling client is ended by the request's whole deadline
// (DeadlineServer).
constexpr std::time_t kReadTimeoutSeconds = 2;
// How long an idle keep-alive connection may wait for its next request.
constexpr std::time_t kKeepAliveSeconds = 1;
constexpr std::size_t kMiB = 1024 * 1024;
// Connections the system may complete ahead of the accepting thread.
constexpr int kBacklogConnections = 1024;
// How long a restarted process waits for its predecessor to release the port.
constexpr auto kPortHandoverLimit = std::chrono::seconds(10);

constexpr const char* kJson = "application/json; charset=utf-8";

// The page loads only its own script, style sheets, fonts and images; it draws
// images from data: and blob: addresses and shows the camera in a <video>.
// WebAssembly may be compiled (the QR reader), never JavaScript from text.
constexpr const char* kPagePolicy =
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data: blob:; font-src 'self' data:; media-src 'self' blob: mediastream:; "
    "connect-src 'self'; frame-src 'self' blob: data:; worker-src 'self' blob:; object-src 'none'; "
    "base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

GuardedHeaders guardedHeaders(const httplib::Request& request) {
    auto values = [&](const char* name) {
        std::vector<std::string> found;
        auto [first, last] = request.headers.equal_range(name);
        for (auto it = first; it != last; ++it) found.push_back(it->second);
        return found;
    };
    return {values("Host"), values("Origin"), values("Authorization")};
}

bool isApiPath(const std::string& path) { return path.rfind("/api/", 0) == 0; }

void setPageHeaders(httplib::Response& response) {
    response.set_header("Content-Security-Policy", kPagePolicy);
    response.set_header("Referrer-Policy", "no-referrer");
    response.set_header("Permissions-Policy", "camera=(self), microphone=(), geolocation=()");
    response.set_header("Cache-Control", "no-cache");
}

// Answers a request before its body is read; the connection cannot be reused.
httplib::Server::HandlerResponse refuseUnread(httplib::Response& response, int status, const std::string& message) {
    response.status = status;
    response.set_header("Connection", "close");
    DeadlineServer::closeAfterAnswer();
    response.set_header("Cache-Control", "no-store");
    response.set_content(errorBody(message), kJson);
    return httplib::Server::HandlerResponse::Handled;
}

std::uint64_t contentLength(const httplib::Request& request) {
    return request.get_header_value<std::uint64_t>("Content-Length");
}

// A declared length must be one run of digits, said once (or said again the
// same): the library would read "abc" as no body at all, and of two
// different lengths it would pick one while another reader picked the other.
bool lengthIsClear(const httplib::Request& request) {
    auto [first, last] = request.headers.equal_range("Content-Length");
    for (auto it = first; it != last; ++it) {
        const std::string& value = it->second;
        if (value.empty() || value.size() > 19 || value.find_first_not_of("0123456789") != std::string::npos) return false;
        if (value != first->second) return false;
    }
    return true;
}

// True when the request says it carries a body.
bool declaresBody(const httplib::Request& request) {
    return request.has_header("Transfer-Encoding") || (request.has_header("Content-Length") && contentLength(request) > 0);
}

// How long a client refused for want of memory should wait before sending again.
constexpr const char* kRetryAfterSeconds = "5";

// A bridge call's body is its argument text, held to the operation's own
// limit: the calls that carry files take far more than the rest. The length
// must be declared (a page's fetch always does), so a call that is too large
// is refused before any of it is read.
std::optional<std::string> refuseBridgeBody(const httplib::Request& request, int& status) {
    const std::string operation = request.path.substr(std::string_view("/api/").size());
    const std::size_t limit = App::bridge().argumentLimit(operation);
    if (!request.has_header("Content-Length") || request.has_header("Transfer-Encoding")) {
        status = 411;
        return std::string("the request must say how large it is");
    }
    if (contentLength(request) > limit) {
        // Read past it, up to what any call may send: the page then sees why.
        if (contentLength(request) <= App::bridge().largestArgumentLimit()) {
            DeadlineServer::discardBody(contentLength(request));
        }
        status = 413;
        return fmt::format("the request is larger than {} MiB", limit / kMiB);
    }
    if (!DeadlineServer::takeBodyBudget(contentLength(request))) {
        status = 503;
        return std::string("Fenrow is receiving other large files; try again in a moment");
    }
    DeadlineServer::allowBody(contentLength(request));
    return std::nullopt;
}

// Answers requests that fail the request guard, or whose body is too large,
// before their body is read.
void refuseStrangers(httplib::Server& server, const ServerIdentity& identity) {
    server.set_pre_routing_handler([&identity](const httplib::Request& request, httplib::Response& response) {
        auto refused = refuseRequest(guardedHeaders(request), identity, isApiPath(request.path));
        if (refused) {
            logf("serve: refused {} {:?} with {}: {}", request.method, request.path, refused->status,
                 refused->reason);
            return refuseUnread(response, refused->status,
                                refused->status == 401 ? "missing or wrong access token" : "forbidden");
        }
        if (!lengthIsClear(request)) {
            logf("serve: refused {} {:?} with 400: unclear Content-Length", request.method, request.path);
            return refuseUnread(response, 400, "the request could not be read");
        }
        int status = 0;
        if (isApiPath(request.path) && request.method == "POST") {
            if (auto refused = refuseBridgeBody(request, status)) {
                logf("serve: refused {} {:?} with {}: {}", request.method, request.path, status, *refused);
                if (status == 503) response.set_header("Retry-After", kRetryAfterSeconds);
                return refuseUnread(response, status, *refused);
            }
        } else if (declaresBody(request)) {
            // Only bridge calls carry a body; any other is left unread, so the
            // connection must not go on to read it as a request.
            DeadlineServer::closeAfterAnswer();
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
}

// Gives every error without a body of its own a JSON sentence.
void explainErrors(httplib::Server& server) {
    server.set_error_handler([](const httplib::Request& request, httplib::Response& response) {
        if (!response.body.empty()) return;
        std::string message = "not found";
        if (response.status == 413) {
            message = fmt::format("the request is larger than {} MiB", App::bridge().largestArgumentLimit() / kMiB);
            logf("serve: refused {} {:?} with 413: body too large", request.method, request.path);
        } else if (response.status == 400) {
            message = "the request could not be read";
        } else if (response.status != 404) {
            message = fmt::format("the request failed with status {}", response.status);
        }
        response.set_header("Cache-Control", "no-store");
        response.set_content(errorBody(message), kJson);
    });
}

// The body is read into one text of its declared size (the library's own
// reading grows its text step by step, copying as it goes) and handed to the
// bridge, which lets it go once parsed.
// Nothing when the body did not arrive whole (its time ran out, say).
std::optional<std::string> readBody(const httplib::Request& request, const httplib::ContentReader& reader) {
    std::string body;
    body.reserve(contentLength(request));
    bool whole = reader([&body](const char* data, std::size_t length) {
        body.append(data, length);
        return true;
    });
    if (!whole || body.size() != contentLength(request)) return std::nullopt;
    return body;
}

void serveBridge(httplib::Server& server, App& app) {
    server.Post(R"(/api/([A-Za-z][A-Za-z0-9_]*))", [&app](const httplib::Request& request, httplib::Response& response,
                                                         const httplib::ContentReader& reader) {
        auto body = readBody(request, reader);
        if (!body) {
            (void)refuseUnread(response, 400, "the request could not be read");
            return;
        }
        ApiReply reply = apiReplyFor(app.callOwning(request.matches[1].str(), std::move(*body)));
        response.status = reply.status;
        response.set_header("Cache-Control", "no-store");
        response.set_content(reply.body, kJson);
    });
}

void servePage(httplib::Server& server) {
    server.Get("/host.js", [](const httplib::Request&, httplib::Response& response) {
        auto script = serveHostScript();
        response.set_header("Cache-Control", "no-store");
        response.set_content(script.data(), script.size(), "text/javascript; charset=utf-8");
    });
    server.Get(R"(/.*)", [](const httplib::Request& request, httplib::Response& response) {
        const Asset* asset = findAsset(request.path);
        if (!asset) {
            response.status = 404;
            return;
        }
        setPageHeaders(response);
        response.set_content(asset->bytes.data(), asset->bytes.size(), std::string(asset->mime));
    });
}

void configure(httplib::Server& server) {
    server.new_task_queue = [] { return new ElasticTaskQueue(kMaxWorkerThreads); };
    server.set_payload_max_length(App::bridge().largestArgumentLimit());
    server.set_read_timeout(kReadTimeoutSeconds, 0);
    server.set_keep_alive_timeout(kKeepAliveSeconds);  // idle connections hold workers, and delay stopping
    server.set_tcp_nodelay(true);
    server.set_default_headers({{"X-Content-Type-Options", "nosniff"}});
    server.set_socket_options(prepareListeningSocket);
}

// Binds 127.0.0.1 on the port (any free one for 0) and answers the port, or
// -1. A process taking over from its predecessor waits for the port to free up.
int bindLoopback(httplib::Server& server, int port, bool takingOver) {
    if (port == 0) return server.bind_to_any_port("127.0.0.1");
    auto deadline = std::chrono::steady_clock::now() + kPortHandoverLimit;
    while (!server.bind_to_port("127.0.0.1", port)) {
        if (!takingOver || std::chrono::steady_clock::now() >= deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return port;
}

// Runs the start-up hook; false when another Fenrow holds the database. A
// restarted process waits a moment for its predecessor to let the file go.
bool startWithDatabase(App& app, ServeShell& shell, bool takingOver) {
    auto deadline = std::chrono::steady_clock::now() + kPortHandoverLimit;
    for (;;) {
        app.startup(&shell);
        if (!isDatabaseInUse(app.startupError())) return true;
        if (!takingOver || std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

int reportError(const std::string& message) {
    std::fprintf(stderr, "Error: %s\n", message.c_str());
    return 1;
}

}  // namespace

int runServeHost(App& app, const ServeOptions& options) {
    auto stop = StopSignal::install();
    if (!stop) return reportError(stop.error());

    std::string token = options.token;
    if (token.empty()) {
        auto fresh = newAccessToken();
        if (!fresh) return reportError(fresh.error());
        token = *fresh;
    }

    DeadlineServer server;
    configure(server);
    // A token given by the caller means this process continues a restarted one.
    int port = bindLoopback(server, options.port, !options.token.empty());
    if (port <= 0) {
        return reportError(options.port ? fmt::format("cannot listen on 127.0.0.1:{} (is the port in use?)", options.port)
                                        : std::string("cannot listen on 127.0.0.1"));
    }
    server.widenBacklog(kBacklogConnections);
    ServerIdentity identity{port, token};
    refuseStrangers(server, identity);
    explainErrors(server);
    serveBridge(server, app);
    servePage(server);

    // There is no document-ready moment on the server's side, so the
    // DOM-ready hook (installPrintHook) has nothing to run here.
    ServeShell shell(**stop, port, token);
    if (!startWithDatabase(app, shell, !options.token.empty())) {
        return reportError(fmt::format("{}; use the Fenrow that is already running", app.startupError()));
    }

    std::atomic<bool> listenerEnded{false};
    std::thread listener([&] {
        server.listen_after_bind();
        listenerEnded = true;
        (*stop)->request();
    });
    // stop() only works on a running server: wait until it is.
    while (!server.is_running() && !listenerEnded) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    bool listening = !listenerEnded;

    if (listening) {
        logf("serve: listening on http://127.0.0.1:{}/ as process {}", port, currentProcessId());
        std::printf("http://127.0.0.1:%d/#token=%s\n", port, token.c_str());
        std::fflush(stdout);
        (*stop)->wait();
        logf("serve: stopping");
        server.stop();
    }
    listener.join();
    app.shutdown();
    return listening ? 0 : reportError(fmt::format("cannot listen on 127.0.0.1:{}", port));
}

}  // namespace fenrow
