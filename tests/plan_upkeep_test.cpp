// Plan upkeep: rebuilding a period or the whole plan, extending, archiving
// and deleting periods, carrying card and loan changes into the periods
// still ahead, and changes that fail midway leaving the plan as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "plan/debt_sync.hpp"
#include "plan/editing.hpp"
#include "plan/upkeep.hpp"
#include "plan_changes_fixture.hpp"

namespace fenrow {
namespace {

using testing::describe;
using testing::itemNamed;
using testing::localNoon;
using testing::names;
using testing::sortOrders;
using testing::week;

// Turns the whole plan into JSON text so two plans compare as one string; the tests use it to show
// that a call outside the plan, or one that failed, returned the plan exactly as it was.
std::string dump(const PlanData& plan) { return Json(plan).dump(); }

// Weekly periods from Dec 11; Gym every Wednesday, Salary every Friday.
class PlanUpkeep : public testing::PlanChangesTest {
protected:
    // The base setup runs first, so the database exists before the two weekly records are stored.
    void SetUp() override {
        PlanChangesTest::SetUp();
        expense("Gym", 20, "weekly", 3);
        income("Salary", 1500, "weekly", 5);
    }

    template <class Change>
    PlanData change(Change&& work) {
        // Hands the work to withDb and returns the PlanData the work produced, which is the plan
        // as it stands after the change.
        return withDb(std::forward<Change>(work));
    }
    // Ids are read from the current plan by name, because the hand edits that follow take ids, not
    // names.
    std::string idOf(int periodIdx, const std::string& name) { return itemNamed(current(), periodIdx, name).id; }
    std::string itemsIn(int periodIdx) {
        // Counts stored rows for a period straight from the table, as text, so periods the
        // returned plan no longer lists (archived or deleted) can still be checked.
        return query("SELECT COUNT(*) FROM plan_items WHERE week = " + std::to_string(periodIdx));
    }
};

TEST_F(PlanUpkeep, RegeneratingAPeriodRebuildsItFromTheRecordsAndClearsWhatWasDoneByHand) {
    loan(Loan{"", "Klarna", "bnpl", 60, 0, 30, 0, true, 3, 2, 30, "biweekly"});  // one payment left: period 0
    generate(4);
    const std::string gym0 = idOf(0, "Gym"), gym1 = idOf(1, "Gym"), salary1 = idOf(1, "Salary (Friday)");
    // Hand changes to period 1: Gym paid, then renamed "Gym class" at 35; Salary disabled; a
    // temporary Coffee item and a separator added. The paid Gym in period 0 is the control that
    // must survive.
    withDb([&](Connection& db) {
        togglePlanItem(db, gym0);
        togglePlanItem(db, gym1);
        togglePlanItemDisabled(db, salary1);
        editPlanItem(db, gym1, "Gym class", 35);
        addTemporaryPlanItem(db, 1, "expense", "Coffee", 4);
        addTemporaryPlanItem(db, 1, "separator", "", 0);
    });
    // Phone is stored after the plan was generated, so it can only appear in period 1 if the
    // rebuild reads the records as they are now.
    expense("Phone", 40, "monthly", 20);  // Sun Dec 20, before Gym on Wed Dec 23

    const PlanData plan = change([](Connection& db) { return regeneratePeriod(db, 1); });
    const WeekData& rebuilt = week(plan, 1);
    // Only items derived from the records remain: Coffee and the separator are gone, and Gym is
    // back under its record's name and amount of 20.
    EXPECT_EQ(names(rebuilt.expenses), (std::vector<std::string>{"Phone", "Gym"}));
    EXPECT_EQ(names(rebuilt.income), (std::vector<std::string>{"Salary (Friday)"}));
    // Sort orders run across both lists, so the two expenses take 0 and 1.
    EXPECT_EQ(sortOrders(rebuilt.expenses), (std::vector<int>{0, 1}));
    EXPECT_EQ(sortOrders(rebuilt.income), (std::vector<int>{2}));  // numbered on after the expenses
    for (const auto* list : {&rebuilt.expenses, &rebuilt.income}) {
        for (const auto& item : *list) EXPECT_FALSE(item.paid || item.disabled) << item.name;
    }
    EXPECT_EQ(rebuilt.expenses[1].amount, 20);
    // The modified flag is cleared as well, since the period again matches its records.
    EXPECT_FALSE(rebuilt.modified);
    EXPECT_TRUE(itemNamed(plan, 0, "Gym").paid);  // other periods are left alone
    EXPECT_EQ(names(week(plan, 0).expenses), (std::vector<std::string>{"Klarna", "Gym"}));

    // The last payment was placed in period 0, so period 2 gets none.
    const PlanData again = change([](Connection& db) { return regeneratePeriod(db, 2); });
    EXPECT_EQ(names(week(again, 2).expenses), (std::vector<std::string>{"Gym"}));
    // Index 4 is one past the last of four periods and -1 is before the first; regenerating either
    // must return the plan exactly as it was after the previous step.
    for (int outside : {4, -1}) {
        EXPECT_EQ(dump(change([&](Connection& db) { return regeneratePeriod(db, outside); })), dump(again));
    }
}

TEST_F(PlanUpkeep, ArchivingHidesThePeriodKeepsItsItemsAndClearsTheirDisabledMarks) {
    generate(4);
    const std::string gym1 = idOf(1, "Gym");
    withDb([&](Connection& db) {
        // Disabling Gym and marking period 1 modified give the archive two marks that it must
        // clear.
        togglePlanItemDisabled(db, gym1);
        markPeriodModified(db, 1, true);
    });
    const PlanData plan = change([](Connection& db) { return archivePeriod(db, 1); });
    // Three of the four periods are still listed. The former period 2 now sits at position 1 but
    // keeps periodIdx 2 and weekNum 2, so numbering is not closed up.
    ASSERT_EQ(plan.weeks.size(), 3u);
    EXPECT_EQ(plan.weeks[1].periodIdx, 2);
    EXPECT_EQ(plan.weeks[1].weekNum, 2);
    // Period 1 still holds its Gym and Salary rows; archiving hides the period without deleting
    // its items.
    EXPECT_EQ(itemsIn(1), "2");
    // A sum of zero over the whole table shows the disabled mark on the archived Gym row was
    // cleared.
    EXPECT_EQ(query("SELECT SUM(disabled) FROM plan_items"), "0");
    const auto periods = storedPeriods();
    EXPECT_TRUE(periods[1].archived);
    EXPECT_FALSE(periods[1].modified);
    // Archiving index 4, past the last period, returns the plan unchanged.
    EXPECT_EQ(dump(change([](Connection& db) { return archivePeriod(db, 4); })), dump(plan));
}

TEST_F(PlanUpkeep, DeletedPeriodsStayListedOnlyWhileALaterPeriodExists) {
    generate(5);
    // Period 2 is marked modified so that, once it is deleted, the check that deleted periods
    // carry no modified mark has something to clear.
    withDb([](Connection& db) { markPeriodModified(db, 2, true); });
    // The steps run in order on the same plan, each building on the ones before. Starting from
    // periods 0–4: deleting 4 removes it outright; 1 and 2 stay listed but marked deleted;
    // deleting 3 turns 1–3 into a trailing run that goes together, leaving only period 0.
    const struct {
        int deleted;
        std::vector<bool> listedAsDeleted;  // the stored list afterwards
    } steps[] = {
        {4, {false, false, false, false}},  // the last period goes at once
        {1, {false, true, false, false}},   // a middle one stays, hidden
        {2, {false, true, true, false}},
        {3, {false}},                       // and the trailing run goes together
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.deleted);
        // Regenerating hidden period 2 puts rows back into it, so the final row count shows that
        // dropping the trailing run also removes their items.
        if (step.deleted == 3) change([](Connection& db) { return regeneratePeriod(db, 2); });  // items in a hidden period
        const PlanData plan = change([&](Connection& db) { return deletePeriod(db, step.deleted); });
        std::vector<bool> listed;
        for (const auto& period : storedPeriods()) {
            listed.push_back(period.deleted);
            if (period.deleted) {
                EXPECT_FALSE(period.modified);
            }
        }
        EXPECT_EQ(listed, step.listedAsDeleted);
        EXPECT_EQ(itemsIn(step.deleted), "0");
        // The returned plan lists exactly the periods not marked deleted; after the second step,
        // for example, that is three of the four stored.
        EXPECT_EQ(plan.weeks.size(), static_cast<std::size_t>(std::count(listed.begin(), listed.end(), false)));
    }
    EXPECT_EQ(query("SELECT COUNT(*) FROM plan_items WHERE week > 0"), "0");
    // Deleting period 1 once more, after it has left the stored list, returns the current plan
    // unchanged.
    EXPECT_EQ(dump(change([](Connection& db) { return deletePeriod(db, 1); })), dump(current()));
}

TEST_F(PlanUpkeep, RegeneratingThePlanKeepsTheNumberOfPeriodsThatAreNotDeleted) {
    generate(6);
    const std::string oldId = current().id;
    const std::string gym0 = idOf(0, "Gym");
    withDb([&](Connection& db) {
        togglePlanItem(db, gym0);
        // Of the six periods, one is archived and one deleted, so five are still counted when the
        // plan is rebuilt.
        archivePeriod(db, 1);
        deletePeriod(db, 2);
    });
    const PlanData plan = change([&](Connection& db) { return regeneratePlan(db, today); });
    // The rebuild makes a new plan with a new id: it starts again on Dec 11, and the paid mark on
    // Gym is gone.
    EXPECT_NE(plan.id, oldId);
    ASSERT_EQ(plan.weeks.size(), 5u);  // the archived period counts, the deleted one not
    EXPECT_EQ(plan.weeks[0].label, "Dec 11\u201317");
    EXPECT_FALSE(itemNamed(plan, 0, "Gym").paid);

    // With no stored plan there is no count to keep, and the rebuild makes four periods.
    exec("DELETE FROM plans");
    EXPECT_EQ(change([&](Connection& db) { return regeneratePlan(db, today); }).weeks.size(), 4u);
}

TEST_F(PlanUpkeep, ExtendingStartsAtTheOldEndUnderTheCurrentScheduleAndFillsOnlyTheNewPeriods) {
    expense("Rent", 900, "monthly", 1);
    loan(Loan{"", "Klarna", "bnpl", 90, 0, 30, 0, true, 3, 0, 30, "biweekly"});  // periods 0, 2, then 4
    generate(4);
    const std::string gym0 = idOf(0, "Gym");
    withDb([&](Connection& db) {
        togglePlanItem(db, gym0);
        addTemporaryPlanItem(db, 1, "expense", "Coffee", 4);
    });
    const PlanData before = current();
    // Payday becomes monthly on the 15th only after the four weekly periods exist. Period 3 keeps
    // its weekly dates, and the new periods start from its end: Jan 8 to Feb 15, then Feb 15 to
    // Mar 15.
    setPayday("monthly", 15, 0);

    const PlanData plan = change([&](Connection& db) { return extendPlan(db, 2, today); });
    const auto periods = describe(storedPeriods());
    ASSERT_EQ(periods.size(), 6u);
    EXPECT_EQ(periods[3], "2027-01-01 2027-01-08 Jan 1\u20137");
    EXPECT_EQ(periods[4], "2027-01-08 2027-02-15 Jan 8 \u2013 Feb 14");
    EXPECT_EQ(periods[5], "2027-02-15 2027-03-15 Feb 15 \u2013 Mar 14");
    // The first four periods are JSON-equal to before, so the paid Gym and the Coffee in period 1
    // come through the extension untouched.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Json(plan.weeks[i]), Json(before.weeks[i])) << i;

    // The weekly gym and pay fall on each of their days in the new month-long periods.
    EXPECT_EQ(names(week(plan, 4).expenses),
              (std::vector<std::string>{"Klarna", "Gym", "Gym", "Gym", "Rent", "Gym", "Gym"}));
    // Period 4 (Jan 8 – Feb 14) has seven expenses: Klarna's third payment, five Wednesday Gyms
    // and Rent on Feb 1. Its six Friday salaries continue the numbering at 7 through 12.
    EXPECT_EQ(sortOrders(week(plan, 4).expenses), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(sortOrders(week(plan, 4).income), (std::vector<int>{7, 8, 9, 10, 11, 12}));
    // Period 5 (Feb 15 – Mar 14) has four Wednesday Gyms with Rent on Mar 1 between them. There is
    // no Klarna row, because its three payments are used up.
    EXPECT_EQ(names(week(plan, 5).expenses), (std::vector<std::string>{"Gym", "Gym", "Rent", "Gym", "Gym"}));
    EXPECT_FALSE(week(plan, 4).modified);
}

TEST_F(PlanUpkeep, ExtendingAddsPeriodsAfterTheLastOneNotDeleted) {
    const std::vector<std::string> generated = {"2026-12-11 2026-12-18 Dec 11\u201317",
                                                "2026-12-18 2026-12-25 Dec 18\u201324"};
    const struct {
        const char* what;
        std::function<void()> arrange;
        int count;
        std::vector<std::string> expected;
    } cases[] = {
        {"a count below 1 adds nothing", [&] { generate(2); }, 0, generated},
        {"deleted periods at the end are dropped first, and items left in them",
         [&] {
             generate(3);
             auto periods = storedPeriods();
             periods[1].deleted = periods[2].deleted = true;
             storePeriods(periods);
         },
         1, generated},
        {"a plan whose periods were all deleted is generated anew",
         [&] {
             generate(3);
             auto periods = storedPeriods();
             for (auto& period : periods) period.deleted = true;
             storePeriods(periods);
         },
         2, generated},
        {"without a plan one is generated", [&] { exec("DELETE FROM plans"); }, 2, generated},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        const PlanData plan = change([&](Connection& db) { return extendPlan(db, c.count, today); });
        EXPECT_EQ(describe(storedPeriods()), c.expected);
        // Four rows in all shows that no items are left over from dropped periods.
        EXPECT_EQ(query("SELECT COUNT(*) FROM plan_items"), "4");  // Gym and Salary in each period
        EXPECT_EQ(plan.weeks.size(), 2u);
    }

    // With the payday cleared, extending is refused: the answer asks for settings, reports no
    // plan, and the two stored periods remain.
    setPayday("", 0, 0);
    const PlanData refused = change([&](Connection& db) { return extendPlan(db, 2, today); });
    EXPECT_TRUE(refused.needsSettings);
    EXPECT_FALSE(refused.exists);
    EXPECT_EQ(storedPeriods().size(), 2u);
}

TEST_F(PlanUpkeep, AChangeThatFailsMidwayLeavesThePlanAsItWas) {
    // The card's minimum payment of 50, due on day 20, gives payment rows that the last case
    // rewrites before its fee insert fails.
    const std::string cardId = card(CreditCard{"", "Visa", 5000, 2000, 20, 50, 0, 0, 0, 20, 0, true});
    generate(4);
    const std::string gym1 = idOf(1, "Gym");
    withDb([&](Connection& db) {
        // Paid, disabled and modified marks on period 1 must all come back after a failed change,
        // because the comparison covers the whole plan.
        togglePlanItem(db, gym1);
        togglePlanItemDisabled(db, gym1);
        markPeriodModified(db, 1, true);
    });
    // The change raises the minimum to 60 and adds a fee of 95 due Dec 30. The sync therefore
    // rewrites the payment rows first and then inserts a fee row, and that insert is where the
    // write fails.
    CreditCard before{cardId, "Visa", 5000, 2000, 20, 50, 0, 0, 0, 20, 0, true};
    CreditCard after = before;
    after.minPayment = 60;
    after.annualFee = 95;
    after.annualFeeMonth = 12;
    after.annualFeeDay = 30;
    const struct {
        const char* what;
        const char* failing;
        std::function<PlanData(Connection&)> change;
        const char* logged;
    } cases[] = {
        {"rebuilding a period whose items cannot be stored", "INSERT ON plan_items",
         [](Connection& db) { return regeneratePeriod(db, 1); }, "RegeneratePeriod: disk full"},
        {"extending with items that cannot be stored", "INSERT ON plan_items",
         [&](Connection& db) { return extendPlan(db, 2, today); }, "ExtendPlan insert item: disk full"},
        {"extending with periods that cannot be stored", "UPDATE ON plans",
         [&](Connection& db) { return extendPlan(db, 2, today); }, "ExtendPlan update periods: disk full"},
        {"archiving with periods that cannot be stored", "UPDATE ON plans",
         [](Connection& db) { return archivePeriod(db, 1); }, "ArchivePeriod: disk full"},
        {"deleting with periods that cannot be stored", "UPDATE ON plans",
         [](Connection& db) { return deletePeriod(db, 1); }, "DeletePeriod: disk full"},
        {"a card whose new fee row cannot be stored after its payment rows changed", "INSERT ON plan_items",
         [&](Connection& db) {
             syncCardOnPlan(db, before, after, today);
             return currentPlan(db);
         },
         "insertPlanRow: disk full"},
    };
    // Taken once before any case runs. Each case must return a plan identical to it and leave all
    // four periods stored.
    const PlanData unchanged = current();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Arms a failure for the statement kind and table the case names. Stderr is captured so
        // the logged reason, which names the failing operation, can be checked.
        failWrites(c.failing);
        ::testing::internal::CaptureStderr();
        const PlanData result = withDb(c.change);
        const std::string log = ::testing::internal::GetCapturedStderr();
        // Writes are allowed again before the checks and before the next case arms its own
        // failure.
        allowWrites();
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_EQ(dump(result), dump(unchanged));
        EXPECT_EQ(storedPeriods().size(), 4u);
    }
}

// Monthly pay on the 1st: periods Dec, Jan, Feb, Mar, Apr and May. The
// changes are carried in on Jan 5, when December has ended.
class DebtSync : public testing::PlanChangesTest {
protected:
    void SetUp() override {
        PlanChangesTest::SetUp();
        // The base setup runs before the payday is switched to monthly on the 1st, so the
        // generated periods are month-long.
        setPayday("monthly", 1, 0);
    }

    // "period:amount" of the debt's rows, "paid" added for paid ones, in
    // period order, hidden periods included.
    std::vector<std::string> debtRows(const std::string& refId, bool yearly = false) {
        return withDb([&](Connection& db) {
            std::vector<std::string> rows;
            // The second placeholder is compared with the result of the yearly test, so a card's
            // yearly fee rows and its payment rows are read apart.
            auto query = db.prepare(
                "SELECT week, amount, paid FROM plan_items WHERE ref_id = ? AND (recurrence = 'yearly') = ?"
                " ORDER BY week");
            EXPECT_TRUE(query) << query.error();
            query->bindAll(refId, yearly);
            while (query->step().value()) {
                rows.push_back(fmt::format("{}:{}{}", query->integer(0), query->real(1),
                                           query->integer(2) ? " paid" : ""));
            }
            return rows;
        });
    }
    std::string debtRowId(const std::string& refId, int periodIdx) {
        // Only monthly rows match, so the id returned is a payment row and not the card's yearly
        // fee row in the same period.
        return query("SELECT id FROM plan_items WHERE recurrence = 'monthly' AND week = " +
                     std::to_string(periodIdx) + " AND ref_id = '" + refId + "'");
    }

    // Jan 5 falls after period 0 has ended, so rows in period 0 count as past.
    Clock::time_point syncDay = localNoon(2027, 1, 5);
};

TEST_F(DebtSync, ACardPaymentChangeReachesOnlyUnpaidRowsTheUserDidNotSetByHand) {
    const CreditCard before{"", "Visa", 5000, 2000, 20, 50, 95, 3, 5, 20, 0, true};
    const std::string id = card(before);
    generate(6);
    // Marks period 1's monthly rows paid, which makes them out of reach of the sync.
    exec("UPDATE plan_items SET paid = 1 WHERE recurrence = 'monthly' AND week = 1");
    const std::string edited = debtRowId(id, 2);
    withDb([&](Connection& db) {
        editPlanItem(db, edited, "Visa", 55);                  // set by hand in a modified period
        addTemporaryPlanItem(db, 3, "expense", "Coffee", 4);  // modified, but the card row is as planned
        archivePeriod(db, 4);
    });

    CreditCard was = before, after = before;
    was.id = after.id = id;
    after.minPayment = 60;
    after.annualFee = 120;
    // Only periods 3 and 5 take the new 60. Period 0 has ended, period 1 is paid, period 2 was set
    // by hand, and period 4 is archived. The fee row in March becomes 120.
    withDb([&](Connection& db) { syncCardOnPlan(db, was, after, syncDay); });
    EXPECT_EQ(debtRows(id), (std::vector<std::string>{"0:50", "1:50 paid", "2:55", "3:60", "4:50", "5:60"}));
    EXPECT_EQ(debtRows(id, true), (std::vector<std::string>{"3:120"}));  // the fee, kept apart by its recurrence
}

TEST_F(DebtSync, ADebtSetToZeroLeavesAndComesBackOnlyWhereNoRowIsLeft) {
    expense("Phone", 40, "monthly", 10);
    expense("Rent", 900, "monthly", 25);
    const struct {
        const char* what;
        Loan loan;
        // A pointer to member picks the field that is zeroed and raised: minPayment for the
        // standard loan, paymentAmount for the split purchase.
        double Loan::*payment;
        int paidPeriod;  // -1: none
        std::vector<std::string> atZero, raised;
    } cases[] = {
        {"no paid row left", Loan{"", "Car", "standard", 5000, 5, 50, 15, true, 0, 0, 0, "biweekly"},
         &Loan::minPayment, -1, {"0:50"}, {"0:50", "1:100", "2:100", "3:100", "4:100", "5:100"}},
        {"a paid row left", Loan{"", "Car", "standard", 5000, 5, 50, 15, true, 0, 0, 0, "biweekly"},
         &Loan::minPayment, 2, {"0:50", "2:50 paid"}, {"0:50", "2:50 paid"}},
        {"two payments left of a split purchase", Loan{"", "Klarna", "bnpl", 100, 0, 50, 15, true, 4, 2, 50, "monthly"},
         &Loan::paymentAmount, -1, {"0:50"}, {"0:50", "1:100", "2:100"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Loan loan = c.loan;
        loan.id = this->loan(loan);
        generate(6);
        if (c.paidPeriod >= 0) {
            exec("UPDATE plan_items SET paid = 1 WHERE week = " + std::to_string(c.paidPeriod) + " AND ref_id = '" +
                 loan.id + "'");
        }
        Loan zero = loan, raised = loan;
        zero.*c.payment = 0;
        raised.*c.payment = 100;

        // The first argument is the amount the plan currently holds. The second sync passes 0
        // because after the first sync that amount is zero.
        withDb([&](Connection& db) { syncDebtOnPlan(db, loan.*c.payment, loanPayment(zero), syncDay); });
        EXPECT_EQ(debtRows(loan.id), c.atZero);
        withDb([&](Connection& db) { syncDebtOnPlan(db, 0, loanPayment(raised), syncDay); });
        EXPECT_EQ(debtRows(loan.id), c.raised);
        // Case one gets rows back in periods 1–5. With a paid row in period 2, raising adds no row
        // in any period. The split purchase gets back only its two remaining payments, in periods
        // 1 and 2.
        if (c.raised.size() > c.atZero.size()) {
            // Each new row goes before the first expense due later.
            const WeekData& january = current().weeks[1];
            // January holds Phone on the 10th, the loan on the 15th and Rent on the 25th. The
            // returned row slots in between, and the orders are renumbered 0 to 2.
            EXPECT_EQ(names(january.expenses), (std::vector<std::string>{"Phone", c.loan.name, "Rent"}));
            EXPECT_EQ(sortOrders(january.expenses), (std::vector<int>{0, 1, 2}));
        }
        // Deleting the loans means the next case's plan carries only its own loan.
        exec("DELETE FROM loans");
    }
}

TEST_F(DebtSync, OnlyAChangeOfHalfACentOrMoreReachesThePlan) {
    const CreditCard visa{"", "Visa", 5000, 2000, 20, 50, 0, 0, 0, 20, 0, true};
    const std::string id = card(visa);
    generate(3);
    const struct {
        const char* what;
        std::string sourceId;
        double amount;
        int dueDay;
        std::vector<std::string> rows;
    } cases[] = {
        {"less than half a cent", id, 50.004, 20, {"0:50", "1:50", "2:50"}},
        {"a new due day with the same amount", id, 50, 3, {"0:50", "1:50", "2:50"}},
        {"a source without an id", "", 70, 20, {"0:50", "1:50", "2:50"}},
        {"more than half a cent", id, 50.006, 20, {"0:50", "1:50.006", "2:50.006"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlanSource source = cardPaymentSource(CreditCard{c.sourceId, "Visa", 5000, 2000, 20, c.amount, 0, 0, 0,
                                                         c.dueDay, 0, true});
        withDb([&](Connection& db) { syncDebtOnPlan(db, 50, source, syncDay); });
        EXPECT_EQ(debtRows(id), c.rows);
        EXPECT_EQ(query("SELECT MIN(due_day) FROM plan_items"), "20");
    }

    // With no stored plan, a raise to 80 writes no rows.
    exec("DELETE FROM plans");
    const PlanSource raised = cardPaymentSource(CreditCard{id, "Visa", 5000, 2000, 20, 80, 0, 0, 0, 20, 0, true});
    withDb([&](Connection& db) { syncDebtOnPlan(db, 50, raised, syncDay); });
    EXPECT_EQ(query("SELECT COUNT(*) FROM plan_items WHERE amount = 80"), "0");
}

TEST_F(DebtSync, AddingAndUpdatingCardsAndLoansCarriesTheirPaymentsIntoTheOpenPeriods) {
    // The record operations read the clock, so the plan is made as of today too.
    ASSERT_TRUE(app.GeneratePlan(3)->exists);
    auto cards = *app.AddCreditCard("Visa", 5000, 2000, 20, 40, 0, 20, 0, 0, 0);
    ASSERT_EQ(cards.size(), 1u);
    // Adding the card puts one payment row in each of the three periods.
    EXPECT_EQ(debtRows(cards[0].id).size(), 3u);
    EXPECT_TRUE(app.UpdateCreditCard(cards[0].id, "Visa", 5000, 2000, 20, 45, 0, 20, 0, 0, 0));
    EXPECT_EQ(debtRows(cards[0].id), (std::vector<std::string>{"0:45", "1:45", "2:45"}));

    auto loans = *app.AddLoan("Car", "standard", 5000, 5, 200, 15, 0, 0, 0, "biweekly");
    ASSERT_EQ(loans.size(), 1u);
    EXPECT_EQ(debtRows(loans[0].id).size(), 3u);
    EXPECT_TRUE(app.UpdateLoan(loans[0].id, "Car", "standard", 5000, 5, 0, 15, 0, 0, 0, "biweekly"));
    // Setting the loan's minimum to 0 removes all of its rows from the periods.
    EXPECT_TRUE(debtRows(loans[0].id).empty());
}

}  // namespace
}  // namespace fenrow
