// Income and bank accounts: list orders, the changes each page makes, and
// rows that cannot be read.
#include <gtest/gtest.h>

#include "records_fixture.hpp"

namespace fenrow {
namespace {

using testing::RecordsTest;
using testing::findByName;
using testing::namesOf;

// Covers income and bank-account records through App on the fixture's empty database. Income sorts
// by its own recurrence ranks and then by due fields, each change is stored as given, and refused
// updates are logged under the operation's name. Accounts sort by name bytes, keep negative
// balances, and an unreadable account row is left out without any log line.
class IncomeRecords : public RecordsTest {};
class AccountRecords : public RecordsTest {};

// Unlike expenses, daily ranks first for income. Then come weekly, biweekly, monthly, quarterly by
// place in the quarter, yearly, and any other recurrence last, with due day and name bytes
// breaking ties.
TEST_F(IncomeRecords, ListIsOrderedByIncomeRanksThenDueMonthThenDayThenNameBytes) {
    struct Row {
        const char* name;
        const char* recurrence;
        int dueDay;
        int dueMonth;
    };
    const std::vector<Row> expected = {
        {"Tips", "daily", 0, 0},           // daily leads for income
        {"Paper round", "weekly", 5, 0},
        {"Salary", "biweekly", 5, 0},
        {"salary", "biweekly", 5, 0},      // byte-wise: upper case first
        {"Pension", "monthly", 1, 0},
        {"Rent in", "monthly", 0, 0},
        {"Dividend", "quarterly", 15, 7},  // July: first month of its quarter
        {"Interest", "quarterly", 1, 3},   // March: third month
        {"Bonus", "yearly", 20, 12},
        {"Gift", "sometimes", 0, 0},       // anything else last
    };
    // Rows are added in scrambled order, so the result reflects sorting alone.
    for (std::size_t i : {9u, 4u, 0u, 7u, 2u, 8u, 5u, 3u, 1u, 6u}) {
        const Row& row = expected[i];
        EXPECT_TRUE(app.AddIncome(row.name, 100, row.recurrence, row.dueDay, row.dueMonth));
    }
    std::vector<std::string> wanted;
    for (const auto& row : expected) wanted.push_back(row.name);
    EXPECT_EQ(namesOf(*app.GetIncome()), wanted);
}

TEST_F(IncomeRecords, ChangesAreStoredAsGiven) {
    auto list = *app.AddIncome("Salary", 2500.5, "biweekly", 5, 0);
    ASSERT_EQ(list.size(), 1u);
    const std::string id = list[0].id;
    EXPECT_EQ(Json(list[0]).dump(), Json(Income{id, "Salary", 2500.5, "biweekly", 5, 0, true}).dump());

    // Zero amount and the last day of the last month are accepted, and active stays true through
    // the update.
    list = *app.UpdateIncome(id, "Wages", 0, "yearly", 31, 12);
    EXPECT_EQ(Json(list[0]).dump(), Json(Income{id, "Wages", 0, "yearly", 31, 12, true}).dump());
    EXPECT_EQ((*app.SetIncomeDueDay(id, 1))[0].dueDay, 1);
    EXPECT_FALSE((*app.ToggleIncomeActive(id))[0].active);
    EXPECT_TRUE((*app.ToggleIncomeActive(id))[0].active);
    EXPECT_TRUE(app.DeleteIncome(id)->empty());
}

TEST_F(IncomeRecords, FailuresAreLoggedUnderTheOperationsName) {
    const std::string id = (*app.AddIncome("Salary", 2500, "monthly", 1, 0))[0].id;
    // The trigger refuses every update on income, so both the due-day change and the toggle below
    // fail.
    exec("CREATE TRIGGER refuse BEFORE UPDATE ON income BEGIN SELECT RAISE(ABORT, 'read only'); END");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(app.SetIncomeDueDay(id, 9).error(), "the change was not saved: read only");
    EXPECT_FALSE(app.ToggleIncomeActive(id));
    const std::string log = ::testing::internal::GetCapturedStderr();
    auto list = *app.GetIncome();
    EXPECT_NE(log.find("SetIncomeDueDay: read only\n"), std::string::npos) << log;
    EXPECT_NE(log.find("ToggleIncomeActive: read only\n"), std::string::npos) << log;
    ASSERT_EQ(list.size(), 1u);
    // After both refusals the due day is still 1 and the income is still active.
    EXPECT_EQ(list[0].dueDay, 1);
    EXPECT_TRUE(list[0].active);
}

TEST_F(AccountRecords, ListIsByNameBytesAndNegativeBalancesAreKept) {
    EXPECT_TRUE(app.AddBankAccount("savings", 5000));
    EXPECT_TRUE(app.AddBankAccount("Checking", -250.75));
    auto list = *app.AddBankAccount("Cash", 0);
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"Cash", "Checking", "savings"}));
    EXPECT_EQ(list[1].balance, -250.75);

    const std::string id = list[0].id;
    list = *app.UpdateBankAccount(id, "Wallet", 40);
    EXPECT_EQ(Json(*findByName(list, "Wallet")).dump(), Json(BankAccount{id, "Wallet", 40, true}).dump());
    EXPECT_FALSE(findByName(*app.ToggleBankAccountActive(id), "Wallet")->active);
    EXPECT_EQ(namesOf(*app.DeleteBankAccount(id)), (std::vector<std::string>{"Checking", "savings"}));
}

// A text balance makes the row unreadable; unlike expenses, it vanishes while stderr stays empty.
TEST_F(AccountRecords, AnUnreadableRowIsDroppedWithoutALogLine) {
    EXPECT_TRUE(app.AddBankAccount("Checking", 100));
    exec("INSERT INTO bank_accounts (id, name, balance, active) VALUES ('bad', 'Broken', 'n/a', 1)");
    ::testing::internal::CaptureStderr();
    auto list = *app.GetBankAccounts();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(namesOf(list), std::vector<std::string>{"Checking"});
    EXPECT_EQ(log, "");
}

}  // namespace
}  // namespace fenrow
