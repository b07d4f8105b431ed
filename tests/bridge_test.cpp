// The bridge: how a call's name and JSON arguments reach an operation, and
// the clear errors for every kind of malformed call.
#include <gtest/gtest.h>

#include "app/app.hpp"
#include "app/bridge.hpp"

namespace fenrow {
namespace {

using Kind = BridgeReply::Kind;

// Record used by echoNote. The macro below ties its members to JSON keys, and replies list them in
// this declared order even when the input gave them in another.
struct Note {
    std::string title;
    int stars = 0;
    std::vector<std::string> labels;
};
FENROW_JSON_RECORD(Note, title, stars, labels)

// A small owner exercising every parameter and result shape the bridge supports.
struct Sample {
    // std::to_string on a double prints six decimals, so 1.5 becomes 1.500000 in the expected
    // replies.
    std::string describe(std::string text, int count, double amount, bool flag) {
        return text + "/" + std::to_string(count) + "/" + std::to_string(amount) + "/" + (flag ? "y" : "n");
    }
    std::vector<std::string> echoList(std::vector<std::string> items) { return items; }
    Note echoNote(Note note) { return note; }
    // Answers the name and the byte count of data, so a 70 KiB string can be checked to arrive
    // whole as 71680 bytes.
    std::string sizes(std::string name, std::string data) { return name + ":" + std::to_string(data.size()); }
    // A negative value gives a Rejected reply whose body is the bare message, with no operation
    // name in front.
    Result<int> refuse(int value) {
        if (value < 0) return fail("that value is negative");
        return value;
    }
    // Both void results answer with the JSON null; touch also shows that empty argument text
    // counts as no arguments.
    Result<void> nothing() { return {}; }
    void touch() { ++touched; }
    // A thrown exception gives a Failed reply: the operation name, a colon and the exception's
    // message.
    int explode() { throw std::runtime_error("boom"); }
    int touched = 0;
};

// Each operation is bound under its method's own name. The table tests build a fresh Sample for
// every case, so state such as touched never carries over from one case to the next.
Bridge<Sample> sampleBridge() {
    Bridge<Sample> bridge;
    bridge.bind("describe", &Sample::describe);
    bridge.bind("echoList", &Sample::echoList);
    bridge.bind("echoNote", &Sample::echoNote);
    bridge.bind("sizes", &Sample::sizes);
    bridge.bind("refuse", &Sample::refuse);
    bridge.bind("nothing", &Sample::nothing);
    bridge.bind("touch", &Sample::touch);
    bridge.bind("explode", &Sample::explode);
    return bridge;
}

struct Case {
    const char* operation;
    const char* arguments;
    Kind kind;
    const char* body;
};

TEST(Bridge, DecodesArgumentsAndEncodesResults) {
    // 2.0 is taken as an int and 3 as a double; null for a list decodes to an empty list; a record
    // missing members gets their defaults, stars 0 and no labels.
    const Case cases[] = {
        {"describe", R"(["a", 2, 1.5, true])", Kind::Ok, R"("a/2/1.500000/y")"},
        {"describe", R"(["a", 2.0, 3, false])", Kind::Ok, R"("a/2/3.000000/n")"},
        {"echoList", R"([["x","y"]])", Kind::Ok, R"(["x","y"])"},
        {"echoList", R"([null])", Kind::Ok, "[]"},
        {"echoList", R"([[]])", Kind::Ok, "[]"},
        {"echoNote", R"([{"labels":["a"],"title":"T","stars":3}])", Kind::Ok,
         R"({"title":"T","stars":3,"labels":["a"]})"},
        {"echoNote", R"([{"title":"only"}])", Kind::Ok, R"({"title":"only","stars":0,"labels":[]})"},
        {"refuse", "[5]", Kind::Ok, "5"},
        {"refuse", "[-1]", Kind::Rejected, "that value is negative"},
        {"nothing", "[]", Kind::Ok, "null"},
        {"touch", "", Kind::Ok, "null"},
    };
    auto bridge = sampleBridge();
    for (const auto& c : cases) {
        Sample owner;
        auto reply = bridge.call(owner, c.operation, c.arguments);
        EXPECT_EQ(reply.kind, c.kind) << c.operation << " " << c.arguments << " -> " << reply.body;
        EXPECT_EQ(reply.body, c.body) << c.operation << " " << c.arguments;
    }
}

TEST(Bridge, MalformedCallsGetErrorsNamingOperationAndArgument) {
    // Argument numbers count from 1, but item numbers inside a list count from 0: in ["x", 3] the
    // number is item 1. 99999999999 is a whole number beyond int's 2147483647, so it is out of
    // range, not a type error.
    const Case cases[] = {
        {"launchMissiles", "[]", Kind::UnknownOperation, R"(unknown operation "launchMissiles")"},
        {"describe", "[\"a\", 2", Kind::BadArguments, "describe: arguments are not valid JSON"},
        {"describe", R"({"text":"a"})", Kind::BadArguments, "describe: arguments must be a JSON array"},
        {"describe", R"(["a", 2, 1.5])", Kind::BadArguments, "describe: expected 4 arguments, got 3"},
        {"touch", "[1]", Kind::BadArguments, "touch: expected 0 arguments, got 1"},
        {"describe", R"([1, 2, 1.5, true])", Kind::BadArguments, "describe: argument 1 must be a string, got number"},
        {"describe", R"(["a", "2", 1.5, true])", Kind::BadArguments,
         "describe: argument 2 must be an integer, got string"},
        {"describe", R"(["a", 2.5, 1.5, true])", Kind::BadArguments,
         "describe: argument 2 must be a whole number, got number"},
        {"describe", R"(["a", 99999999999, 1.5, true])", Kind::BadArguments,
         "describe: argument 2 is out of range"},
        {"describe", R"(["a", 2, null, true])", Kind::BadArguments, "describe: argument 3 must be a number, got null"},
        {"describe", R"(["a", 2, 1.5, 1])", Kind::BadArguments, "describe: argument 4 must be a boolean, got number"},
        {"echoList", R"([["x", 3]])", Kind::BadArguments, "echoList: argument 1 item 1 must be a string, got number"},
        {"echoNote", R"(["T"])", Kind::BadArguments, "echoNote: argument 1 must be an object, got string"},
        {"explode", "[]", Kind::Failed, "explode: boom"},
    };
    auto bridge = sampleBridge();
    for (const auto& c : cases) {
        Sample owner;
        auto reply = bridge.call(owner, c.operation, c.arguments);
        EXPECT_EQ(reply.kind, c.kind) << c.operation << " " << c.arguments << " -> " << reply.body;
        EXPECT_EQ(reply.body, c.body) << c.operation << " " << c.arguments;
    }
}

// A member of the wrong type refuses the whole record, unlike a missing member, which takes its
// default.
TEST(Bridge, RecordMemberOfWrongTypeIsRefusedNotDefaulted) {
    Sample owner;
    auto reply = sampleBridge().call(owner, "echoNote", R"([{"title":"T","stars":"many"}])");
    EXPECT_EQ(reply.kind, Kind::BadArguments);
    EXPECT_NE(reply.body.find("echoNote: argument 1 is not a valid record"), std::string::npos) << reply.body;
}

// A file's Base64, the last argument, is taken over from the call's own text
// rather than copied; every text answers exactly as an ordinary parse does,
// the malformed ones included.
TEST(Bridge, ALongLastStringTakenFromTheTextAnswersAsAnOrdinaryParse) {
    // The long string follows texts that vary whitespace and escapes before it, and texts
    // malformed in several ways: a missing first argument, a leading comma, text before the array,
    // a missing comma, an escape inside the long string, a nested array and an extra bracket.
    const std::string big(70 * 1024, 'A');
    const std::string texts[] = {
        R"(["n", ")" + big + R"("])",    " [\n\"n\" ,\t\"" + big + "\" ]\n", R"(["n\"", ")" + big + R"("])",
        R"([")" + big + R"("])",         R"([, ")" + big + R"("])",            R"(x["n", ")" + big + R"("])",
        R"(["n" ")" + big + R"("])",     R"(["n", "\u0041)" + big + R"("])",  R"([["n"], ")" + big + R"("])",
        R"(["n", ")" + big + R"("]])",
    };
    auto bridge = sampleBridge();
    Sample owner;
    // The well-formed first text must deliver all 71680 bytes through the taking path before the
    // texts are compared one by one.
    EXPECT_EQ(bridge.callOwning(owner, "sizes", std::string(texts[0])).body, R"("n:71680")");
    for (const auto& text : texts) {
        BridgeReply parsed = bridge.call(owner, "sizes", text);
        BridgeReply taken = bridge.callOwning(owner, "sizes", std::string(text));
        // Only the first 12 characters go into a failure message, which keeps the 70 KiB text out
        // of the log.
        EXPECT_EQ(taken.kind, parsed.kind) << text.substr(0, 12);
        EXPECT_EQ(taken.body, parsed.body) << text.substr(0, 12);
    }
}

// The operation names come from App's static bridge; the calls then go through a newly constructed
// App.
TEST(Bridge, AppOperationsAreBoundByName) {
    App app;
    auto names = App::bridge().names();
    for (const char* expected : {"IsReady", "GetVersion", "SavePaydaySettings", "SaveToolSettings", "RestartApp"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    }
    EXPECT_EQ(app.call("IsReady", "[]").body, "false");
    EXPECT_EQ(app.call("GetVersion", "[]").body, R"("1.0.23")");
    // The string "5" given for an integer is refused rather than converted, and the message names
    // the App operation.
    auto reply = app.call("SavePaydaySettings", R"(["weekly", "5", 0])");
    EXPECT_EQ(reply.kind, Kind::BadArguments);
    EXPECT_EQ(reply.body, "SavePaydaySettings: argument 2 must be an integer, got string");
}

}  // namespace
}  // namespace fenrow
