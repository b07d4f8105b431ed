// How a bridge call's outcome travels back over HTTP in browser mode: the
// status code and the JSON body for each kind of reply. Header-only, like
// request_guard.hpp, so the backend tests can check it in every build.
#pragma once

#include <string>

#include "app/bridge.hpp"
#include "util/json.hpp"

namespace fenrow {

struct ApiReply {
    int status;
    std::string body;  // JSON text
};

// The JSON body of every refusal and failure: {"error": "<sentence>"}. A
// message that is not valid UTF-8 (a file name, say) has the bad bytes replaced.
inline std::string errorBody(const std::string& message) {
    return Json{{"error", message}}.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// 200 with the result; 422 when the operation rejected; 404 for an unknown
// operation; 400 for arguments that do not fit; 500 when the operation broke.
inline ApiReply apiReplyFor(const BridgeReply& reply) {
    switch (reply.kind) {
        case BridgeReply::Kind::Ok: return {200, reply.body};
        case BridgeReply::Kind::Rejected: return {422, errorBody(reply.body)};
        case BridgeReply::Kind::UnknownOperation: return {404, errorBody(reply.body)};
        case BridgeReply::Kind::BadArguments: return {400, errorBody(reply.body)};
        case BridgeReply::Kind::Failed: return {500, errorBody(reply.body)};
    }
    return {500, errorBody("unexpected bridge reply")};
}

}  // namespace fenrow
