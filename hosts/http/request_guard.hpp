// Who may talk to the browser-mode server: the decision, made from a request's
// Host, Origin and Authorization headers alone, whether it is served or refused
// and with which status. Pure functions, so every rule is tested without a socket.
//
// Header-only on purpose: the backend tests include it in every build,
// including the one that leaves the hosts out.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "util/crypto.hpp"

namespace fenrow {

// What the server answers to: its loopback address and its access token.
struct ServerIdentity {
    int port = 0;
    std::string token;

    std::string host() const { return fmt::format("127.0.0.1:{}", port); }
    std::string origin() const { return fmt::format("http://127.0.0.1:{}", port); }
};

// The headers a decision looks at, each with every value the request carried.
struct GuardedHeaders {
    std::vector<std::string> host;
    std::vector<std::string> origin;
    std::vector<std::string> authorization;
};

struct Refusal {
    int status;          // 401 or 403
    std::string reason;  // for the log; never contains the token
};

namespace request_guard_detail {

inline bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Compares in time that depends only on the lengths, which are not secret.
inline bool sameSecret(std::string_view given, std::string_view expected) {
    if (given.size() != expected.size() || expected.empty()) return false;
    return crypto::constantTimeEqual(given, expected);
}

}  // namespace request_guard_detail

// A request whose Host is anything but the server's own loopback address and
// port was reached through another name (DNS rebinding) and is refused.
inline std::optional<Refusal> refuseHost(const GuardedHeaders& headers, const ServerIdentity& server) {
    if (headers.host.empty()) return Refusal{403, "no Host header"};
    if (headers.host.size() > 1) return Refusal{403, "more than one Host header"};
    if (headers.host.front() != server.host()) {
        return Refusal{403, fmt::format("Host {:?} is not {}", headers.host.front(), server.host())};
    }
    return std::nullopt;
}

// Browsers name the page that made a request in Origin; only our own page may
// call. Requests without Origin (navigations, tools) pass this rule.
inline std::optional<Refusal> refuseOrigin(const GuardedHeaders& headers, const ServerIdentity& server) {
    if (headers.origin.empty()) return std::nullopt;
    if (headers.origin.size() > 1) return Refusal{403, "more than one Origin header"};
    if (headers.origin.front() != server.origin()) {
        return Refusal{403, fmt::format("Origin {:?} is not {}", headers.origin.front(), server.origin())};
    }
    return std::nullopt;
}

// Bridge calls must carry "Authorization: Bearer <token>".
inline std::optional<Refusal> refuseToken(const GuardedHeaders& headers, const ServerIdentity& server) {
    using namespace request_guard_detail;
    if (headers.authorization.empty()) return Refusal{401, "no access token"};
    if (headers.authorization.size() > 1) return Refusal{401, "more than one Authorization header"};
    std::string_view value = headers.authorization.front();
    constexpr std::string_view scheme = "Bearer ";
    if (value.size() < scheme.size() || !equalsIgnoringCase(value.substr(0, scheme.size()), scheme)) {
        return Refusal{401, "Authorization is not a bearer token"};
    }
    if (!sameSecret(value.substr(scheme.size()), server.token)) return Refusal{401, "wrong access token"};
    return std::nullopt;
}

// The first rule a request breaks, or nothing when it may be served. The page's
// files are public to our own origin; bridge calls also need the token.
inline std::optional<Refusal> refuseRequest(const GuardedHeaders& headers, const ServerIdentity& server,
                                            bool needsToken) {
    if (auto refused = refuseHost(headers, server)) return refused;
    if (auto refused = refuseOrigin(headers, server)) return refused;
    if (needsToken) return refuseToken(headers, server);
    return std::nullopt;
}

}  // namespace fenrow
