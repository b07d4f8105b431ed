// How bridge replies travel over HTTP in browser mode: status codes and the
// {"error": …} bodies, from real calls through a small bridge.
#include <gtest/gtest.h>

#include "app/bridge.hpp"
#include "hosts/http/api_reply.hpp"

namespace fenrow {
namespace {

// Stands in for the owner of operations: open succeeds only for the id "a1" and answers 7, and
// explode always throws, so every reply kind can be produced.
struct Attachments {
    Result<int> open(std::string id) {
        if (id != "a1") return fail("that attachment no longer exists");
        return 7;
    }
    int explode() { throw std::runtime_error("disk on fire"); }
};

TEST(ApiReply, EachKindOfReplyHasItsStatusAndBody) {
    Bridge<Attachments> bridge;
    bridge.bind("OpenAttachment", &Attachments::open);
    bridge.bind("Explode", &Attachments::explode);
    Attachments owner;

    struct Case {
        const char* operation;
        const char* arguments;
        int status;
        const char* body;
    };
    // Each bridge outcome maps to a status: a fail() rejection gives 422, an unknown name 404,
    // arguments of the wrong type or invalid JSON 400, and a thrown exception 500. Every error
    // body is an object whose error member holds the bridge's message, quotes escaped.
    const Case cases[] = {
        {"OpenAttachment", R"(["a1"])", 200, "7"},
        {"OpenAttachment", R"(["gone"])", 422, R"({"error":"that attachment no longer exists"})"},
        {"Missing", "[]", 404, R"({"error":"unknown operation \"Missing\""})"},
        {"OpenAttachment", "[1]", 400, R"({"error":"OpenAttachment: argument 1 must be a string, got number"})"},
        {"OpenAttachment", "{", 400, R"({"error":"OpenAttachment: arguments are not valid JSON"})"},
        {"Explode", "[]", 500, R"({"error":"Explode: disk on fire"})"},
    };
    for (const auto& c : cases) {
        ApiReply reply = apiReplyFor(bridge.call(owner, c.operation, c.arguments));
        EXPECT_EQ(reply.status, c.status) << c.operation << " " << c.arguments;
        EXPECT_EQ(reply.body, c.body) << c.operation << " " << c.arguments;
    }
}

TEST(ApiReply, ErrorWithBrokenUtf8StillMakesValidJson) {
    // The lone byte \xe9 is not valid UTF-8; the test asks only that the body still parses as
    // JSON, not how that byte appears in it.
    ApiReply reply = apiReplyFor({BridgeReply::Kind::Rejected, "cannot read caf\xe9.pdf"});
    EXPECT_EQ(reply.status, 422);
    // With no callback and exceptions turned off, a failed parse yields a discarded value instead
    // of throwing.
    EXPECT_FALSE(Json::parse(reply.body, nullptr, false).is_discarded()) << reply.body;
}

}  // namespace
}  // namespace fenrow
