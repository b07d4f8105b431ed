// Browser mode's request guard: which requests are served, and which are
// refused with 401 or 403, from their Host, Origin and Authorization headers.
#include <gtest/gtest.h>

#include "hosts/http/request_guard.hpp"

namespace fenrow {
namespace {

// A 64-character token made of one repeated letter; the "wrong token" case uses another letter at
// the same length, so a match cannot come from length alone.
const std::string kToken(64, 'a');
const ServerIdentity kServer{41234, kToken};

struct Case {
    const char* name;
    GuardedHeaders headers;
    // False marks a request such as a page file that is served on Host and Origin alone, so an
    // absent token must not refuse it.
    bool needsToken;
    int status;  // 0: served
};

TEST(RequestGuard, ServesOnlyOurOwnPageWithTheToken) {
    const std::string host = "127.0.0.1:41234";
    const std::string bearer = "Bearer " + kToken;
    // The "bad host outranks a missing token" row expects 403, not 401, so Host and Origin are
    // judged before the token.
    const Case cases[] = {
        {"page file", {{host}, {}, {}}, false, 0},
        {"call", {{host}, {}, {bearer}}, true, 0},
        {"call from our page", {{host}, {"http://127.0.0.1:41234"}, {bearer}}, true, 0},
        {"scheme name in any case", {{host}, {}, {"bearer " + kToken}}, true, 0},

        {"no Host", {{}, {}, {bearer}}, true, 403},
        {"two Hosts", {{host, host}, {}, {bearer}}, true, 403},
        {"rebound name", {{"evil.example:41234"}, {}, {bearer}}, true, 403},
        {"localhost is another name", {{"localhost:41234"}, {}, {bearer}}, true, 403},
        {"other port", {{"127.0.0.1:41235"}, {}, {bearer}}, true, 403},
        {"no port", {{"127.0.0.1"}, {}, {}}, false, 403},
        {"foreign origin", {{host}, {"http://evil.example"}, {bearer}}, true, 403},
        {"opaque origin", {{host}, {"null"}, {bearer}}, true, 403},
        {"origin on another port", {{host}, {"http://127.0.0.1:8080"}, {}}, false, 403},
        {"origin with another scheme", {{host}, {"https://127.0.0.1:41234"}, {bearer}}, true, 403},
        {"bad host outranks a missing token", {{"evil.example"}, {}, {}}, true, 403},

        {"no token", {{host}, {}, {}}, true, 401},
        {"another scheme", {{host}, {}, {"Basic " + kToken}}, true, 401},
        {"empty token", {{host}, {}, {"Bearer "}}, true, 401},
        {"wrong token", {{host}, {}, {"Bearer " + std::string(64, 'b')}}, true, 401},
        {"token cut short", {{host}, {}, {"Bearer " + kToken.substr(1)}}, true, 401},
        {"token with more", {{host}, {}, {bearer + "a"}}, true, 401},
        {"two tokens", {{host}, {}, {bearer, bearer}}, true, 401},
    };
    for (const auto& c : cases) {
        auto refused = refuseRequest(c.headers, kServer, c.needsToken);
        // No refusal counts as 0, so one comparison covers served and refused rows alike.
        EXPECT_EQ(refused ? refused->status : 0, c.status) << c.name;
        if (refused) {
            // No refusal reason may contain the real token, even when the request sent it.
            EXPECT_EQ(refused->reason.find(kToken), std::string::npos) << c.name;
        }
    }
}

TEST(RequestGuard, ServerWithoutTokenRefusesEveryCall) {
    // An empty server token must never match the empty bearer value sent here.
    ServerIdentity tokenless{41234, ""};
    auto refused = refuseRequest({{"127.0.0.1:41234"}, {}, {"Bearer "}}, tokenless, true);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 401);
}

}  // namespace
}  // namespace fenrow
