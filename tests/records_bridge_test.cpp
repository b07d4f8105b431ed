// The record operations as the page calls them: JSON arguments decoded by
// position, the exact JSON of each record, malformed calls refused without a
// change, and the answers given while no database is open.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "records_fixture.hpp"

namespace fenrow {
namespace {

using testing::RecordsTest;

// Tests call the operations by name with JSON argument text and read back the JSON answer.
class RecordsBridge : public RecordsTest {
protected:
    // Links are only stored to tags that exist.
    void addTags() { exec("INSERT INTO tags (id, name) VALUES ('t1', 'One'), ('t2', 'Two')"); }
};

// The answer's one record as text, with its random id replaced by "ID".
std::string onlyRecord(Json list) {
    EXPECT_TRUE(list.is_array());
    EXPECT_EQ(list.size(), 1u);
    // The expectations report a wrong shape, yet the function still returns the text, so the
    // comparison fails readably instead of indexing a missing element.
    if (!list.is_array() || list.size() != 1) return list.dump();
    Json record = list[0];
    // The id must be 36 characters of lowercase hex digits and dashes before it is replaced, so
    // the expected text can be fixed.
    EXPECT_TRUE(std::regex_match(record["id"].get<std::string>(), std::regex("^[0-9a-f-]{36}$")));
    record["id"] = "ID";
    return record.dump();
}

TEST_F(RecordsBridge, EachRecordHasItsKeysInTheirFixedOrder) {
    // Amounts sent as whole numbers come back as 2500.0 or 5000.0, while day fields stay integers.
    // The card's arguments arrive as dueDay 15, statementDay 1, feeMonth 6, feeDay 10, yet the
    // keys list the fee month and day before the due day.
    EXPECT_EQ(onlyRecord(call("AddExpense", R"(["Rent", 1200.5, "monthly", 1, 0, []])")),
              R"({"id":"ID","name":"Rent","amount":1200.5,"recurrence":"monthly","dueDay":1,"dueMonth":0,)"
              R"("active":true,"tagIDs":[],"anchorDate":""})");
    EXPECT_EQ(onlyRecord(call("AddTag", R"(["Home", "#6366f1"])")), R"({"id":"ID","name":"Home","color":"#6366f1"})");
    EXPECT_EQ(onlyRecord(call("AddIncome", R"(["Salary", 2500, "biweekly", 5, 0])")),
              R"({"id":"ID","name":"Salary","amount":2500.0,"recurrence":"biweekly","dueDay":5,"dueMonth":0,)"
              R"("active":true,"anchorDate":""})");
    EXPECT_EQ(onlyRecord(call("AddBankAccount", R"(["Checking", -20.5])")),
              R"({"id":"ID","name":"Checking","balance":-20.5,"active":true})");
    EXPECT_EQ(onlyRecord(call("AddCreditCard", R"(["Visa", 5000, 1000, 24.99, 0, 95, 15, 1, 6, 10])")),
              R"({"id":"ID","name":"Visa","limit":5000.0,"balance":1000.0,"apr":24.99,"minPayment":0.0,)"
              R"("annualFee":95.0,"annualFeeMonth":6,"annualFeeDay":10,"dueDay":15,"statementDay":1,"active":true})");
    EXPECT_EQ(onlyRecord(call("AddLoan", R"(["Sofa", "bnpl", 75, 0, 25, 10, 4, 1, 25, "weekly"])")),
              R"({"id":"ID","name":"Sofa","loanType":"bnpl","balance":75.0,"apr":0.0,"minPayment":25.0,"dueDay":10,)"
              R"("active":true,"totalInstallments":4,"installmentsPaid":1,"paymentAmount":25.0,)"
              R"("paymentFrequency":"weekly"})");
}

TEST_F(RecordsBridge, NullOrEmptyTagListsBecomeEmptyListsNeverNull) {
    // Two tags are stored first, because a link to a tag that does not exist is not kept.
    addTags();
    auto list = call("AddExpense", R"(["Gym", 45, "monthly", 5, 0, null])");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["tagIDs"].dump(), "[]");
    const std::string id = list[0]["id"];
    // An update replaces the tag list: ["t1"] is linked, and a later null clears it back to [].
    list = call("UpdateExpense", Json::array({id, "Gym", 45, "monthly", 5, 0, Json::array({"t1"})}).dump());
    EXPECT_EQ(list[0]["tagIDs"].dump(), R"(["t1"])");
    list = call("UpdateExpense", Json::array({id, "Gym", 45, "monthly", 5, 0, nullptr}).dump());
    EXPECT_EQ(list[0]["tagIDs"].dump(), "[]");
}

TEST_F(RecordsBridge, WholeNumbersMayArriveAsJavaScriptNumbers) {
    // The due day is sent as 0.0 and is still accepted as a whole number.
    auto list = call("AddIncome", R"(["Tips", 50, "daily", 0.0, 0])");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["dueDay"], 0);
}

TEST_F(RecordsBridge, MalformedCallsAreRefusedWithAReasonAndChangeNothing) {
    const struct {
        const char* operation;
        const char* arguments;
        const char* reason;
    } cases[] = {
        {"AddExpense", R"(["Gym", 45, "monthly", 5, 0, "t1"])", "AddExpense: argument 6 must be an array"},
        {"AddExpense", R"(["Gym", 45, "monthly", 5, 0, [7]])", "AddExpense: argument 6 item 0 must be a string"},
        {"AddExpense", R"(["Gym", "45", "monthly", 5, 0, []])", "AddExpense: argument 2 must be a number"},
        {"AddExpense", R"(["Gym", 45, "monthly"])", "AddExpense: expected 6 to 7 arguments, got 3"},
        {"AddLoan", R"(["Sofa", "bnpl", 75, 0, 25, 10, 4, 1, 25, "weekly", "extra"])",
         "AddLoan: expected 10 arguments, got 11"},
        {"AddBankAccount", R"({"name": "Checking"})", "AddBankAccount: arguments must be a JSON array"},
        {"AddTag", R"(["Home", )", "AddTag: arguments are not valid JSON"},
    };
    for (const auto& c : cases) {
        auto reply = app.call(c.operation, c.arguments);
        EXPECT_EQ(reply.kind, BridgeReply::Kind::BadArguments) << c.arguments;
        EXPECT_THAT(reply.body, ::testing::StartsWith(c.reason));
    }
    // Every list is still empty after the refused calls, so no refusal stored anything.
    for (const char* getter : {"GetExpenses", "GetTags", "GetIncome", "GetBankAccounts", "GetCreditCards", "GetLoans"}) {
        EXPECT_EQ(call(getter, "[]").dump(), "[]") << getter;
    }
}

TEST(RecordsWithoutDatabase, EveryOperationAnswersAnEmptyList) {
    // An App with no open database answers every operation, writes included, with Ok and an empty
    // list, even for ids that do not exist.
    App app;
    const struct {
        const char* operation;
        const char* arguments;
    } calls[] = {
        {"GetExpenses", "[]"},
        {"AddExpense", R"(["Rent", 1200, "monthly", 1, 0, ["t1"]])"},
        {"UpdateExpense", R"(["id", "Rent", 1200, "monthly", 1, 0, []])"},
        {"SetDueDay", R"(["id", 3])"},
        {"ToggleExpenseActive", R"(["id"])"},
        {"GetExampleExpenseIDs", "[]"},
        {"RemoveExampleExpenses", "[]"},
        {"DeleteExpense", R"(["id"])"},
        {"GetTags", "[]"},
        {"AddTag", R"(["Home", "#6366f1"])"},
        {"UpdateTag", R"(["id", "Home", "#6366f1"])"},
        {"DeleteTag", R"(["id"])"},
        {"GetIncome", "[]"},
        {"AddIncome", R"(["Salary", 2500, "monthly", 1, 0])"},
        {"UpdateIncome", R"(["id", "Salary", 2500, "monthly", 1, 0])"},
        {"SetIncomeDueDay", R"(["id", 3])"},
        {"ToggleIncomeActive", R"(["id"])"},
        {"DeleteIncome", R"(["id"])"},
        {"GetBankAccounts", "[]"},
        {"AddBankAccount", R"(["Checking", 100])"},
        {"UpdateBankAccount", R"(["id", "Checking", 100])"},
        {"ToggleBankAccountActive", R"(["id"])"},
        {"DeleteBankAccount", R"(["id"])"},
        {"GetCreditCards", "[]"},
        {"AddCreditCard", R"(["Visa", 5000, 0, 0, 0, 0, 15, 1, 0, 0])"},
        {"UpdateCreditCard", R"(["id", "Visa", 5000, 0, 0, 0, 0, 15, 1, 0, 0])"},
        {"ToggleCreditCardActive", R"(["id"])"},
        {"DeleteCreditCard", R"(["id"])"},
        {"GetLoans", "[]"},
        {"AddLoan", R"(["Sofa", "bnpl", 75, 0, 25, 10, 4, 1, 25, "weekly"])"},
        {"UpdateLoan", R"(["id", "Sofa", "bnpl", 75, 0, 25, 10, 4, 1, 25, "weekly"])"},
        {"MarkInstallmentPaid", R"(["id"])"},
        {"ToggleLoanActive", R"(["id"])"},
        {"DeleteLoan", R"(["id"])"},
    };
    for (const auto& c : calls) {
        auto reply = app.call(c.operation, c.arguments);
        EXPECT_EQ(reply.kind, BridgeReply::Kind::Ok) << c.operation << ": " << reply.body;
        EXPECT_EQ(reply.body, "[]") << c.operation;
    }
}

}  // namespace
}  // namespace fenrow
