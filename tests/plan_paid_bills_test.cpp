// "Already paid?" answered yes: the listed bills ticked in one change that
// one Undo takes back, and nothing else touched.
#include <gtest/gtest.h>

#include "records_fixture.hpp"
#include "test_support.hpp"

namespace fenrow {
namespace {

// Each test starts from monthly pay on the 1st, three bills due on the 1st, 3rd and 20th, one
// income on the 1st, and a two-period plan.
class PaidBills : public testing::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        call("SavePaydaySettings", R"(["monthly", 1, 0])");
        call("AddExpense", R"(["Rent", 1500, "monthly", 1, 0, []])");
        call("AddExpense", R"(["Phone", 40, "monthly", 3, 0, []])");
        call("AddExpense", R"(["Gym", 30, "monthly", 20, 0, []])");
        call("AddIncome", R"(["Salary", 2500, "monthly", 1, 0])");
        call("GeneratePlan", "[2]");
    }

    std::string query(const std::string& sql) {
        return withDb([&](Connection& db) { return testing::queryText(db, sql); });
    }
    std::string idOf(const std::string& name) {
        // Only period 0's row is taken, so each name yields a single id.
        return query("SELECT id FROM plan_items WHERE name = '" + name + "' AND week = 0");
    }
    std::string paid() {
        // Space-joined names of every paid row ordered by period and name; COALESCE turns the
        // no-rows case into an empty string rather than NULL.
        return query("SELECT COALESCE(group_concat(name, ' '), '') FROM"
                     " (SELECT name FROM plan_items WHERE paid = 1 ORDER BY week, name)");
    }
};

TEST_F(PaidBills, TicksTheListedBillsOnlyAndAsOneUndoableChange) {
    // Phone is ticked before the batch so the test can show that an already-paid bill stays paid
    // and that Undo leaves it ticked.
    call("TogglePlanItem", Json::array({idOf("Phone")}).dump());
    // The list mixes bills, an income and an unknown id; Gym, not listed, must stay unpaid.
    const Json plan = call("MarkBillsPaid", Json::array({Json::array({idOf("Rent"), idOf("Phone"), idOf("Salary"),
                                                                      "no-such-item"})})
                                                .dump());
    // Only period 0's rows were listed, so neither bill's second-period row is ticked.
    EXPECT_EQ(paid(), "Phone Rent");  // Phone stays paid; income has no tick
    EXPECT_TRUE(plan["exists"].get<bool>());
    EXPECT_EQ(query("SELECT paid FROM plan_items WHERE name = 'Rent' AND week = 0"), "1");

    // The undo label names only Rent, the one bill the batch actually changed.
    EXPECT_EQ(call("GetUndoState", "[]")["undo"]["label"], "Marked Rent");
    // A single undo reverts the whole batch, leaving just the tick that came from the earlier
    // toggle.
    call("UndoChange", "[0]");
    EXPECT_EQ(paid(), "Phone");
}

TEST_F(PaidBills, AMalformedCallIsRefusedAndAnEmptyListChangesNothing) {
    // An argument that is not a list of ids is refused before any change is made.
    EXPECT_EQ(app.call("MarkBillsPaid", R"(["not a list"])").kind, BridgeReply::Kind::BadArguments);
    // An empty list succeeds but ticks nothing.
    call("MarkBillsPaid", "[[]]");
    EXPECT_EQ(paid(), "");
}

}  // namespace
}  // namespace fenrow
