// Record changes reaching the stored plan: which items follow a changed
// expense, income, card or loan, which keep what the user did, and the
// record operations carrying their change into the plan in one transaction.
#include <gtest/gtest.h>

#include <optional>

#include "plan/editing.hpp"
#include "plan/record_sync.hpp"
#include "plan/upkeep.hpp"
#include "plan_changes_fixture.hpp"

namespace fenrow {
namespace {

using testing::localNoon;
using testing::names;
using testing::week;

using Rows = std::vector<std::string>;

// Monthly pay on the 1st; the plan is made on Dec 17 and synchronised on
// Jan 5, when the December period has ended.
class RecordSync : public testing::PlanChangesTest {
protected:
    void SetUp() override {
        PlanChangesTest::SetUp();
        // Monthly pay on the 1st makes each period a calendar month starting on the 1st.
        setPayday("monthly", 1, 0);
    }

    // "<period> <name> <due day> <amount>[ paid]" of the record's rows, in
    // period and list order, hidden periods included.
    Rows rowsOf(const std::string& refId) {
        return withDb([&](Connection& db) {
            Rows rows;
            // Ordering by period and sort order gives the rows in the plan's own list order.
            auto query = db.prepare(
                "SELECT week, name, due_day, amount, paid FROM plan_items WHERE ref_id = ?"
                " ORDER BY week, sort_order");
            // A failed prepare is reported with its error text.
            EXPECT_TRUE(query) << query.error();
            query->bindAll(refId);
            // step() yields true while a row is available and false after the last one.
            while (query->step().value()) {
                rows.push_back(fmt::format("{} {} {} {}{}", query->integer(0), query->text(1), query->integer(2),
                                           query->real(3), query->integer(4) ? " paid" : ""));
            }
            return rows;
        });
    }
    std::string rowIn(const std::string& refId, int periodIdx) {
        // Returns the record's row id in that period; the tests call it only where the record has
        // a single row there.
        return query("SELECT id FROM plan_items WHERE week = " + std::to_string(periodIdx) + " AND ref_id = '" +
                     refId + "'");
    }
    template <class Record>
    int sync(const std::optional<Record>& before, const std::optional<Record>& after) {
        return withDb([&](Connection& db) {
            // Both states go through placementOf; an empty optional means the record does not
            // exist on that side. The result is the number of periods the sync changed.
            return syncRecordOnPlanTx(db, placementOf(before), placementOf(after), syncDay).value();
        });
    }

    // Jan 5 falls after December's period has ended, so period 0 is out of the sync's reach.
    Clock::time_point syncDay = localNoon(2027, 1, 5);
};

TEST_F(RecordSync, AChangedExpenseReachesOnlyItemsStillAsTheRecordMadeThem) {
    const Expense rent{"", "Rent", 1200, "monthly", 1, 0, true, {}};
    const struct {
        const char* what;
        // An empty optional stands for a deleted record.
        std::optional<Expense> after;  // nothing: deleted
        Rows rows;
        int periodsChanged;
    } cases[] = {
        {"a new amount", Expense{"", "Rent", 1450, "monthly", 1, 0, true, {}},
         {"0 Rent 1 1200", "1 Rent 1 1200 paid", "2 Rent 1 1250", "4 Rent 1 1450", "4 Rent 1 1200", "5 Rent 1 1450",
          "6 Rent 1 1200", "7 Rent 1 1450"},
         3},
        {"a new name and due day", Expense{"", "Housing", 1200, "monthly", 15, 0, true, {}},
         {"0 Rent 1 1200", "1 Rent 1 1200 paid", "2 Rent 1 1250", "4 Rent 1 1200", "4 Housing 15 1200",
          "5 Housing 15 1200", "6 Rent 1 1200", "7 Housing 15 1200"},
         3},
        {"paused", Expense{"", "Rent", 1200, "monthly", 1, 0, false, {}},
         {"0 Rent 1 1200", "1 Rent 1 1200 paid", "2 Rent 1 1250", "4 Rent 1 1200", "6 Rent 1 1200"}, 3},
        {"deleted", std::nullopt,
         {"0 Rent 1 1200", "1 Rent 1 1200 paid", "2 Rent 1 1250", "4 Rent 1 1200", "6 Rent 1 1200"}, 3},
        {"quarterly from March", Expense{"", "Rent", 1200, "quarterly", 1, 3, true, {}},
         {"0 Rent 1 1200", "1 Rent 1 1200 paid", "2 Rent 1 1250", "4 Rent 1 1200", "6 Rent 1 1200"}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty expenses table; Phone is added before Rent every time.
        exec("DELETE FROM expenses");
        expense("Phone", 40, "monthly", 10);
        expense("Rent", 1200, "monthly", 1);
        const std::string id = query("SELECT id FROM expenses WHERE name = 'Rent'");
        // Eight monthly periods from December 2026: indices 0 to 7 run Dec through Jul.
        generate(8);  // Dec … Jul
        const std::string paid = rowIn(id, 1), edited = rowIn(id, 2), moved = rowIn(id, 3);
        withDb([&](Connection& db) {
            togglePlanItem(db, paid);
            editPlanItem(db, edited, "Rent", 1250);  // edited by hand
            movePlanItem(db, moved, 4);              // moved by hand from March to April
            // Period 6 (June) is archived, so the sync must leave its row as it is.
            archivePeriod(db, 6);
        });
        Expense before = rent;
        // Both sides carry the stored id so the sync finds the record's rows.
        before.id = id;
        std::optional<Expense> after = c.after;
        if (after) after->id = id;

        EXPECT_EQ(sync(std::optional(before), after), c.periodsChanged);
        EXPECT_EQ(rowsOf(id), c.rows);
    }
}

TEST_F(RecordSync, AMovedDueDateTakesTheItemToItsNewPlaceAndAResumedRecordComesBackWhereNothingIsLeft) {
    expense("Phone", 40, "monthly", 10);
    expense("Rent", 1200, "monthly", 1);
    const std::string id = query("SELECT id FROM expenses WHERE name = 'Rent'");
    generate(4);
    const std::string paid = rowIn(id, 2);
    withDb([&](Connection& db) { togglePlanItem(db, paid); });
    const Expense rent{id, "Rent", 1200, "monthly", 1, 0, true, {}};
    Expense later = rent, paused = rent;
    later.dueDay = 20;
    paused.active = false;

    // Moving the due day to the 20th puts January's Rent after Phone, due on the 10th.
    sync(std::optional(rent), std::optional(later));
    EXPECT_EQ(names(week(current(), 1).expenses), (std::vector<std::string>{"Phone", "Rent"}));
    sync(std::optional(later), std::optional(paused));
    // Pausing keeps the ended December row and the paid February row; both still show day 1
    // because paid and ended rows are not updated.
    EXPECT_EQ(rowsOf(id), (Rows{"0 Rent 1 1200", "2 Rent 1 1200 paid"}));
    sync(std::optional(paused), std::optional(rent));
    // Resuming with day 1 fills only periods 1 and 3, where no row was left; the paid row in
    // period 2 is not duplicated.
    EXPECT_EQ(rowsOf(id), (Rows{"0 Rent 1 1200", "1 Rent 1 1200", "2 Rent 1 1200 paid", "3 Rent 1 1200"}));
    // Due on the 1st, the restored March row sorts ahead of Phone on the 10th.
    EXPECT_EQ(names(week(current(), 3).expenses), (std::vector<std::string>{"Rent", "Phone"}));
}

TEST_F(RecordSync, IncomeCardsAndLoansFollowTheirRecords) {
    // On Jan 5 the December period has ended, so only periods 1 and 2 take changes.
    generate(3);  // Dec, Jan, Feb: Jan and Feb open on Jan 5
    const Income pay{"pay", "Salary", 3000, "monthly", 15, 0, true};
    Income raised = pay;
    raised.amount = 3200;
    // A new record is a change from nothing, adding a row to each of the two open periods.
    EXPECT_EQ(sync(std::optional<Income>(), std::optional(pay)), 2);
    EXPECT_EQ(sync(std::optional(pay), std::optional(raised)), 2);
    // The raise updates the existing rows in place rather than adding rows beside them.
    EXPECT_EQ(rowsOf("pay"), (Rows{"1 Salary 15 3200", "2 Salary 15 3200"}));
    EXPECT_EQ(week(current(), 1).income.size(), 1u);

    // A card's payment and its annual fee share its id and move separately.
    const CreditCard visa{"visa", "Visa", 5000, 2000, 20, 50, 95, 2, 5, 20, 0, true};
    CreditCard noFee = visa;
    noFee.annualFee = 0;
    noFee.minPayment = 60;
    sync(std::optional<CreditCard>(), std::optional(visa));
    // The payment row is due on the 20th in each open period; the annual fee, due on day 5,
    // appears only in period 2 (February), and both rows carry the card's id.
    EXPECT_EQ(rowsOf("visa"), (Rows{"1 Visa 20 50", "2 Visa annual fee 5 95", "2 Visa 20 50"}));
    sync(std::optional(visa), std::optional(noFee));
    // Setting the fee to zero removes its row, and the payment rows take the new amount of 60.
    EXPECT_EQ(rowsOf("visa"), (Rows{"1 Visa 20 60", "2 Visa 20 60"}));

    // Split purchases keep their limit of payments.
    const Loan klarna{"k", "Klarna", "bnpl", 100, 0, 50, 10, true, 4, 2, 50, "monthly"};
    sync(std::optional<Loan>(), std::optional(klarna));
    EXPECT_EQ(rowsOf("k"), (Rows{"1 Klarna 10 50"}));  // counted from the first period, as when generated
    sync(std::optional(klarna), std::optional<Loan>());
    // Deleting the loan is a change to nothing, which removes all its rows.
    EXPECT_TRUE(rowsOf("k").empty());
}

TEST_F(RecordSync, NoPlanOrNoRecordChangesNothing) {
    // Without a stored plan there is nothing to change, so the count is 0.
    EXPECT_EQ(sync(std::optional<Expense>(), std::optional(Expense{"x", "Rent", 1, "monthly", 1, 0, true, {}})), 0);
    generate(2);
    // With neither a before nor an after record, nothing changes even when a plan exists.
    EXPECT_EQ(sync(std::optional<Expense>(), std::optional<Expense>()), 0);
}

// The record operations read the clock, so these plans are made as of today.
TEST_F(RecordSync, RecordOperationsCarryTheirChangeIntoThePlanInOneTransaction) {
    // All three periods are made as of today, so each is open for the operations below.
    ASSERT_TRUE(app.GeneratePlan(3)->exists);
    auto expenses = *app.AddExpense("Gym", 20, "monthly", 3, 0, {});
    const std::string gym = expenses.at(0).id;
    EXPECT_EQ(rowsOf(gym).size(), 3u);
    EXPECT_TRUE(app.UpdateExpense(gym, "Gym", 25, "monthly", 3, 0, {}));
    EXPECT_EQ(rowsOf(gym), (Rows{"0 Gym 3 25", "1 Gym 3 25", "2 Gym 3 25"}));
    // Toggling the expense off pauses it, which takes every row out of the plan; toggling again
    // brings all three back.
    EXPECT_TRUE(app.ToggleExpenseActive(gym));
    EXPECT_TRUE(rowsOf(gym).empty());
    EXPECT_TRUE(app.ToggleExpenseActive(gym));
    EXPECT_EQ(rowsOf(gym).size(), 3u);
    // SetDueDay also reaches the plan, rewriting each row's due day.
    EXPECT_TRUE(app.SetDueDay(gym, 4));
    EXPECT_EQ(rowsOf(gym), (Rows{"0 Gym 4 25", "1 Gym 4 25", "2 Gym 4 25"}));

    auto income = *app.AddIncome("Salary", 1500, "monthly", 5, 0);
    EXPECT_EQ(rowsOf(income.at(0).id).size(), 3u);
    auto loans = *app.AddLoan("Car", "standard", 5000, 5, 200, 15, 0, 0, 0, "biweekly");
    EXPECT_FALSE(rowsOf(loans.at(0).id).empty());
    EXPECT_TRUE(app.DeleteLoan(loans.at(0).id));
    EXPECT_TRUE(rowsOf(loans.at(0).id).empty());

    // A plan write that fails takes the record change back with it.
    failWrites("UPDATE ON plan_items");
    EXPECT_FALSE(app.UpdateExpense(gym, "Gym", 30, "monthly", 4, 0, {}));
    allowWrites();
    // The record's amount stays 25: the plan write failed, so the record update was taken back
    // with it.
    EXPECT_EQ(app.GetExpenses()->at(0).amount, 25);
    EXPECT_EQ(rowsOf(gym), (Rows{"0 Gym 4 25", "1 Gym 4 25", "2 Gym 4 25"}));
}

TEST_F(RecordSync, ArchivingEndedPeriodsHidesOnlyThoseThatHaveEnded) {
    expense("Rent", 1200, "monthly", 1);
    // Four monthly periods from December: Dec, Jan, Feb and Mar are indices 0 to 3.
    generate(4);  // Dec … Mar
    withDb([&](Connection& db) { deletePeriod(db, 1); });
    // On Mar 1 the December, January and February periods have ended; March has not.
    const PlanData plan = withDb([&](Connection& db) { return archiveEndedPeriods(db, localNoon(2027, 3, 1)); });
    std::vector<int> shown;
    for (const WeekData& week : plan.weeks) shown.push_back(week.periodIdx);
    // Only period 3 is shown: 0 and 2 are now archived and 1 was deleted.
    EXPECT_EQ(shown, (std::vector<int>{3}));
    const auto periods = storedPeriods();
    EXPECT_TRUE(periods[0].archived && periods[2].archived && !periods[3].archived);
    // A deleted period stays deleted and is not also marked archived.
    EXPECT_TRUE(periods[1].deleted && !periods[1].archived);
}

}  // namespace
}  // namespace fenrow
