// Hostile or runaway input from the page: oversized, too deeply nested or
// malformed argument texts, names and amounts past their limits, and plans
// past their length, are each refused with a clear error and store nothing.
#include <gtest/gtest.h>

#include <string>

#include "records_fixture.hpp"
#include "util/base64.hpp"

namespace fenrow::testing {
namespace {

// Joins piece the given number of times. For example, repeated("é", 1000) is 1000 characters but
// 2000 bytes, which ValuesAtTheLimitsAreStored relies on.
std::string repeated(const std::string& piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

// Makes a JSON string literal, with its quotes and escapes, that can be spliced into an argument
// array; the text n becomes "n".
std::string quoted(const std::string& text) { return Json(text).dump(); }

// Fixture on RecordsTest that counts rows in seven tables at once, so a test can check that a
// refused call stored nothing in any of them.
class InputLimits : public RecordsTest {
protected:
    // Answers the counts joined by slashes, in the order expenses, tags, bank accounts, loans,
    // plan items, checks and negotiations. 0/0/0/0/0/0/0 is an empty store, and 1/1/1/0/0/0/0 is
    // one expense, one tag and one bank account.
    std::string storedCounts() {
        return withDb([](Connection& db) {
            return queryText(db, "SELECT (SELECT count(*) FROM expenses) || '/' || (SELECT count(*) FROM tags) || '/' || "
                                 "(SELECT count(*) FROM bank_accounts) || '/' || (SELECT count(*) FROM loans) || '/' || "
                                 "(SELECT count(*) FROM plan_items) || '/' || (SELECT count(*) FROM checks) || '/' || "
                                 "(SELECT count(*) FROM negotiations)");
        });
    }
};

// Each case gives an operation, its raw argument text, the expected reply kind and the exact body.
// Rejected bodies are plain sentences about one field. The BadArguments bodies here each begin
// with the operation's name and describe the argument text or the record decoded from it.
TEST_F(InputLimits, OversizedValuesAreRefusedWithASentenceAndNothingIsStored) {
    struct Case {
        std::string operation;
        std::string arguments;
        BridgeReply::Kind kind;
        std::string error;
    };
    // 1001 characters, one past the 1000 allowed for a name, reused by every name case below.
    const std::string longName = quoted(repeated("n", 1001));
    // Amounts, balances and payments are bounded by 10^12 either way, so 1e13, -1000000000001 and
    // -1e13 lie outside while 1e12 and -1e12 are accepted. 65 opening brackets nest one level past
    // the 64 allowed. The 1 MiB string plus the rest of the array makes the text just over 1 MiB.
    // The raw NUL is appended after a complete array, so it is refused even though the JSON before
    // it is whole.
    const Case cases[] = {
        {"AddExpense", "[" + longName + R"(, 1, "monthly", 1, 0, []])", BridgeReply::Kind::Rejected,
         "the name is longer than 1000 characters"},
        {"AddTag", R"([")" + repeated("t", 33) + R"(", "#6366f1"])", BridgeReply::Kind::Rejected,
         "the name is longer than 32 characters"},
        {"AddExpense", R"(["Rent", 1e13, "monthly", 1, 0, []])", BridgeReply::Kind::Rejected,
         "the amount must lie between -1,000,000,000,000 and 1,000,000,000,000"},
        {"AddBankAccount", R"(["Checking", -1000000000001])", BridgeReply::Kind::Rejected,
         "the balance must lie between -1,000,000,000,000 and 1,000,000,000,000"},
        {"AddLoan", R"(["Car", "standard", 1, 1, 1, 1, 0, 0, -1e13, "biweekly"])", BridgeReply::Kind::Rejected,
         "the payment amount must lie between -1,000,000,000,000 and 1,000,000,000,000"},
        {"AddTemporaryPlanItem", "[0, \"expense\", " + longName + ", 1]", BridgeReply::Kind::Rejected,
         "the name is longer than 1000 characters"},
        {"AddExpense", repeated("[", 65) + repeated("]", 65), BridgeReply::Kind::BadArguments,
         "AddExpense: the arguments are nested deeper than 64 levels"},
        {"AddExpense", R"(["Rent", 1, "monthly", 1, 0, [], )" + quoted(repeated("x", 1024 * 1024)) + "]",
         BridgeReply::Kind::BadArguments, "AddExpense: the arguments are larger than 1 MiB"},
        {"AddExpense", std::string(R"(["Rent", 1, "monthly", 1, 0, []])") + std::string(1, '\0') + "junk",
         BridgeReply::Kind::BadArguments, "AddExpense: the arguments hold a NUL byte"},
        // Days, months and counts name their field, whatever was sent.
        {"SetDueDay", R"(["x", 1e300])", BridgeReply::Kind::Rejected, "the due day must lie between 1 and 31"},
        {"AddCreditCard", R"(["Visa", 5000, 0, 0, 0, 0, 99999999999, 1, 0, 0])", BridgeReply::Kind::Rejected,
         "the due day must lie between 1 and 31"},
        {"AddCreditCard", R"(["Visa", 5000, 0, 0, 0, 0, 15, 32, 0, 0])", BridgeReply::Kind::Rejected,
         "the statement day must lie between 1 and 31"},
        {"UpdateCreditCard", R"(["id", "Visa", 5000, 0, 0, 0, 0, 15, 1, 13, 1])", BridgeReply::Kind::Rejected,
         "the annual fee month must lie between 1 and 12"},
        {"AddExpense", R"(["Gym", 45, "monthly", 5.5, 0, []])", BridgeReply::Kind::Rejected,
         "the due day must be a whole number"},
        {"SetDueDay", R"(["x", "12"])", BridgeReply::Kind::Rejected, "the due day must be a whole number"},
        {"AddIncome", R"(["Salary", 2500, "yearly", 1, -1])", BridgeReply::Kind::Rejected,
         "the due month must lie between 1 and 12"},
        {"AddLoan", R"(["Sofa", "bnpl", 75, 0, 25, 10, "4", 1, 25, "weekly"])", BridgeReply::Kind::Rejected,
         "the number of payments must be a whole number"},
        {"SaveCheck", "[1001, \"7/4/2025\", " + longName + R"(, "", 12.5, ""])", BridgeReply::Kind::Rejected,
         "the name is longer than 1000 characters"},
        {"SaveNegotiation", R"([{"collector": "Midland", "notes": )" + quoted(repeated("x", 1024 * 1024 + 1)) + "}]",
         BridgeReply::Kind::BadArguments, "SaveNegotiation: the arguments are larger than 1 MiB"},
        {"SaveNegotiation", R"([{"collector": )" + longName + "}]", BridgeReply::Kind::Rejected,
         "the name is longer than 1000 characters"},
        {"AddTag", R"(["Home", ")" + repeated("f", 101) + R"("])", BridgeReply::Kind::Rejected,
         "the colour is longer than 100 characters"},
        {"SaveNegotiationEntry", R"([{"deadline": "2026-01-01", "deadlineLabel": )" + longName + "}, [], []]",
         BridgeReply::Kind::Rejected, "the deadline label is longer than 1000 characters"},
        {"SaveNegotiationEntry", R"([{}, [{"name": )" + longName + R"(, "data": "YQ=="}], []])",
         BridgeReply::Kind::Rejected, "the attachment name is longer than 1000 characters"},
        {"SaveNegotiationEntry", R"([{}, [{"name": "a.pdf", "mime": ")" + repeated("m", 256) + R"(", "data": "YQ=="}], []])",
         BridgeReply::Kind::Rejected, "the attachment type is longer than 255 characters"},
        // A day that is no day is refused, never replaced by today or dropped.
        {"SaveNegotiationEntry", R"([{"date": "NaN"}, [], []])", BridgeReply::Kind::Rejected,
         "the date must be a real day written as YYYY-MM-DD"},
        {"SaveNegotiationEntry", R"([{"date": "2026-13-45"}, [], []])", BridgeReply::Kind::Rejected,
         "the date must be a real day written as YYYY-MM-DD"},
        {"SaveNegotiationEntry", R"([{"date": "2026-01-05", "deadline": "12"}, [], []])",
         BridgeReply::Kind::Rejected, "the deadline must be a real day written as YYYY-MM-DD"},
        // Payments are a whole number like every other: never cast to 2 or wrapped to 1.
        {"SaveNegotiationEntry", R"([{"offerAmount": 1200, "offerPayments": 4294967298}, [], []])",
         BridgeReply::Kind::BadArguments,
         "SaveNegotiationEntry: argument 1 is not a valid record: offerPayments must be a whole number in range"},
        {"SaveNegotiationEntry", R"([{"offerAmount": 1200, "offerPayments": 2.7}, [], []])",
         BridgeReply::Kind::BadArguments,
         "SaveNegotiationEntry: argument 1 is not a valid record: offerPayments must be a whole number in range"},
        // An escaped NUL is refused as a raw one is, in plain and record arguments alike.
        {"SetDatabasePath", R"(["/home/u/real.db\u0000.evil/../../x.db"])", BridgeReply::Kind::BadArguments,
         "SetDatabasePath: the arguments hold a NUL character"},
        {"SaveNegotiation", R"([{"collector": "Mid\u0000land"}])", BridgeReply::Kind::BadArguments,
         "SaveNegotiation: the arguments hold a NUL character"},
    };
    for (const auto& c : cases) {
        // Names a failing case by its operation and the first 60 characters of its arguments,
        // since some argument texts run past a megabyte.
        SCOPED_TRACE(c.operation + " " + c.arguments.substr(0, 60));
        // app.call answers the whole reply, so both its kind and its body can be compared.
        BridgeReply reply = app.call(c.operation, c.arguments);
        EXPECT_EQ(reply.kind, c.kind);
        EXPECT_EQ(reply.body, c.error);
        // Checked after every case, so a refusal of any kind is shown to leave no partial record
        // in any table.
        EXPECT_EQ(storedCounts(), "0/0/0/0/0/0/0");
    }
}

// A value exactly on a limit counts as inside it. An amount of 1e12, a 32-character tag name and a
// balance of -1e12 are each stored, giving 1/1/1 for the first three tables.
TEST_F(InputLimits, ValuesAtTheLimitsAreStored) {
    // A limit counts characters, not bytes: 1000 two-byte letters fit.
    call("AddExpense", "[" + quoted(repeated("é", 1000)) + R"(, 1e12, "monthly", 1, 0, []])");
    call("AddTag", R"([")" + repeated("t", 32) + R"(", "#6366f1"])");
    call("AddBankAccount", R"(["Checking", -1e12])");
    EXPECT_EQ(storedCounts(), "1/1/1/0/0/0/0");
}

// The base64 text for 2 MiB is far larger than the 1 MiB argument limit, yet the entry is
// accepted. The stored size sums to the decoded 2097152 bytes, not to the length of the encoded
// text.
TEST_F(InputLimits, CallsCarryingFilesMayPassTheArgumentLimit) {
    // The new negotiation's id is taken from the first element of the reply and ties the entry
    // below to it.
    const std::string negotiationId = call("SaveNegotiation", R"([{"collector": "Midland"}])")[0]["id"];
    const std::string twoMiB(2 * 1024 * 1024, 'a');
    const Json entry = {{"negotiationId", negotiationId}, {"date", "2026-12-01"}, {"summary", "Statement"}};
    const Json attachment = {{"name", "statement.txt"}, {"mime", "text/plain"}, {"data", encodeBase64(twoMiB)}};
    (void)call("SaveNegotiationEntry", Json::array({entry, Json::array({attachment}), Json::array()}).dump());
    EXPECT_EQ(withDb([](Connection& db) { return queryText(db, "SELECT sum(size) FROM negotiation_attachments"); }),
              std::to_string(twoMiB.size()));
}

// With weekly paydays, a plan of 998 weeks is made. ExtendPlan with 0 or a negative count leaves
// 998. Adding 3 would give 1001, so it is refused whole and adds nothing. Adding 2 then reaches
// exactly 1000.
TEST_F(InputLimits, APlanNeverGrowsPastAThousandPeriods) {
    call("SavePaydaySettings", R"(["weekly", 5, 0])");
    // GeneratePlan refuses 1001 with the same sentence ExtendPlan gives below.
    EXPECT_EQ(app.call("GeneratePlan", "[1001]").body, "a plan can list at most 1000 periods");

    ASSERT_EQ(call("GeneratePlan", "[998]")["weeks"].size(), 998u);
    EXPECT_EQ(call("ExtendPlan", "[0]")["weeks"].size(), 998u) << "a count below 1 adds nothing";
    EXPECT_EQ(call("ExtendPlan", "[-5]")["weeks"].size(), 998u);
    BridgeReply tooMany = app.call("ExtendPlan", "[3]");
    EXPECT_EQ(tooMany.kind, BridgeReply::Kind::Rejected);
    EXPECT_EQ(tooMany.body, "a plan can list at most 1000 periods");
    EXPECT_EQ(call("ExtendPlan", "[2]")["weeks"].size(), 1000u);
}

// -2147483648 is the smallest 32-bit int, and a plan from it still lists 2 weeks. ExtendPlan
// refuses 2147483648, one past the largest 32-bit int, and -9.3e18, below the smallest 64-bit int,
// as out of range. It refuses 1.5 as not whole, naming the JSON type it received.
TEST_F(InputLimits, WholeNumbersAreDecodedWithoutOverflow) {
    // The calendar and the decoder meet the extremes without undefined behaviour.
    call("SavePaydaySettings", R"(["weekly", -2147483648, 0])");
    EXPECT_EQ(call("GeneratePlan", "[2]")["weeks"].size(), 2u);
    const std::pair<std::string, std::string> refused[] = {
        {"[2147483648]", "ExtendPlan: argument 1 is out of range"},
        {"[-9.3e18]", "ExtendPlan: argument 1 is out of range"},
        {"[1.5]", "ExtendPlan: argument 1 must be a whole number, got number"},
    };
    for (const auto& [arguments, error] : refused) EXPECT_EQ(app.call("ExtendPlan", arguments).body, error);
}

}  // namespace
}  // namespace fenrow::testing
