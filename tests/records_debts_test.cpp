// Credit cards and loans through App: list orders, marking buy-now-pay-later
// payments made, and extreme values stored as given.
#include <gtest/gtest.h>

#include <limits>

#include "records_fixture.hpp"

namespace fenrow {
namespace {

using testing::RecordsTest;
using testing::findByName;
using testing::namesOf;

// Drives credit-card and loan records through App on the fixture's empty in-memory database and
// checks the lists each change hands back. Every add, update, toggle, delete and mark answers with
// the whole sorted list, so the tests read order and stored fields straight from that answer.
// Failures are forced with SQLite triggers added through exec, and stderr is captured around the
// failing call so the log line named after the operation can be found. Out-of-range values are
// shown to be stored unchanged.
class CardRecords : public RecordsTest {};
class LoanRecords : public RecordsTest {};

// Due day is argument seven: Discover 1, both Visas 15, Amex 28 and Store card 0. Zero means unset
// and sorts after every set day, and "Visa" precedes "visa" because byte 'V' is smaller than 'v'.
TEST_F(CardRecords, ListIsByDueDayWithUnsetLastThenByNameBytes) {
    EXPECT_TRUE(app.AddCreditCard("Store card", 500, 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_TRUE(app.AddCreditCard("visa", 5000, 100, 19.99, 0, 0, 15, 1, 0, 0));
    EXPECT_TRUE(app.AddCreditCard("Visa", 5000, 100, 19.99, 0, 0, 15, 1, 0, 0));
    EXPECT_TRUE(app.AddCreditCard("Amex", 8000, 0, 0, 0, 95, 28, 3, 6, 1));
    auto list = *app.AddCreditCard("Discover", 3000, 0, 0, 0, 0, 1, 20, 0, 0);
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"Discover", "Visa", "visa", "Amex", "Store card"}));
}

TEST_F(CardRecords, ArgumentsLandInTheirFieldsAndUpdateRewritesAllButActive) {
    // Argument order: name, limit, balance, apr, minimum, fee, due day, statement day, fee month, fee day.
    auto list = *app.AddCreditCard("Amex", 8000, 1200.5, 21.9, 40, 95, 28, 3, 6, 1);
    ASSERT_EQ(list.size(), 1u);
    const std::string id = list[0].id;
    EXPECT_EQ(Json(list[0]).dump(),
              Json(CreditCard{id, "Amex", 8000, 1200.5, 21.9, 40, 95, 6, 1, 28, 3, true}).dump());

    EXPECT_TRUE(app.ToggleCreditCardActive(id));
    // The card was paused just above; the update rewrites every other field, but active still
    // reads false.
    list = *app.UpdateCreditCard(id, "Amex Gold", 9000, 0, 0, 0, 0, 5, 25, 0, 0);
    EXPECT_EQ(Json(list[0]).dump(), Json(CreditCard{id, "Amex Gold", 9000, 0, 0, 0, 0, 0, 0, 5, 25, false}).dump());

    // An unknown id is not an error: the update answers with the unchanged one-card list.
    EXPECT_EQ(app.UpdateCreditCard("ghost", "x", 1, 1, 1, 1, 1, 1, 1, 1, 1)->size(), 1u);
    EXPECT_TRUE(app.DeleteCreditCard(id)->empty());
}

TEST_F(CardRecords, ExtremeValuesWithinTheLimitsAreStoredAsGiven) {
    const double huge = 1e12;  // the largest amount accepted (see input_limits_test.cpp)
    EXPECT_TRUE(app.AddCreditCard("Zero limit", 0, 250, 1000, 0, 0, 31, 31, 12, 31));
    // Negative money, month 13 and days -1 and 40 are all accepted, since the add does no range
    // checks.
    EXPECT_TRUE(app.AddCreditCard("Overpaid", -100, -4000.25, -5, -1, -95, -1, 99, 13, 40));
    EXPECT_TRUE(app.AddCreditCard("Huge", huge, huge, huge, huge, huge, std::numeric_limits<int>::max(),
                                  std::numeric_limits<int>::min(), 0, 0));
    auto list = *app.GetCreditCards();
    ASSERT_EQ(list.size(), 3u);
    const CreditCard* zero = findByName(list, "Zero limit");
    EXPECT_EQ(zero->limit, 0);
    EXPECT_EQ(zero->apr, 1000);
    const CreditCard* overpaid = findByName(list, "Overpaid");
    EXPECT_EQ(overpaid->balance, -4000.25);
    EXPECT_EQ(overpaid->dueDay, -1);
    EXPECT_EQ(overpaid->annualFeeMonth, 13);
    const CreditCard* big = findByName(list, "Huge");
    EXPECT_EQ(big->balance, huge);
    EXPECT_EQ(big->dueDay, std::numeric_limits<int>::max());
    EXPECT_EQ(big->statementDay, std::numeric_limits<int>::min());
}

TEST_F(CardRecords, AFailedAddIsLoggedAndAnsweredWithAnError) {
    EXPECT_TRUE(app.AddCreditCard("Visa", 5000, 0, 0, 0, 0, 15, 1, 0, 0));
    exec("CREATE TRIGGER refuse BEFORE INSERT ON credit_cards BEGIN SELECT RAISE(ABORT, 'full'); END");
    ::testing::internal::CaptureStderr();
    // The caller gets the SQLite message behind a fixed prefix, while the log line is keyed by the
    // operation name.
    EXPECT_EQ(app.AddCreditCard("Amex", 8000, 0, 0, 0, 0, 28, 3, 0, 0).error(), "the change was not saved: full");
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(namesOf(*app.GetCreditCards()), std::vector<std::string>{"Visa"});
    EXPECT_NE(log.find("AddCreditCard: full\n"), std::string::npos) << log;
}

TEST_F(LoanRecords, BuyNowPayLaterComeFirstThenByDueDayWithUnsetLastThenByNameBytes) {
    EXPECT_TRUE(app.AddLoan("Mortgage", "standard", 250000, 5.5, 1400, 1, 0, 0, 0, "biweekly"));
    EXPECT_TRUE(app.AddLoan("Car", "standard", 12000, 6.9, 320, 0, 0, 0, 0, "biweekly"));
    EXPECT_TRUE(app.AddLoan("Student", "standard", 9000, 4, 120, 1, 0, 0, 0, "biweekly"));
    EXPECT_TRUE(app.AddLoan("Sofa", "bnpl", 75, 0, 25, 0, 4, 1, 25, "biweekly"));
    auto list = *app.AddLoan("Laptop", "bnpl", 300, 0, 100, 20, 4, 1, 100, "monthly");
    // Both bnpl loans lead whatever their due day, and within them Laptop's day 20 beats Sofa's
    // unset 0. The standard loans follow by due day: Mortgage and Student tie at 1 and are split
    // by name bytes, and Car, with day 0, comes last.
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"Laptop", "Sofa", "Mortgage", "Student", "Car"}));
}

TEST_F(LoanRecords, ArgumentsLandInTheirFieldsAndUpdateRewritesAllButActive) {
    // Argument order: name, type, balance, apr, minimum, due day, total, paid, payment, frequency.
    auto list = *app.AddLoan("Sofa", "bnpl", 75, 0, 25, 10, 4, 1, 25, "weekly");
    ASSERT_EQ(list.size(), 1u);
    const std::string id = list[0].id;
    // The Loan aggregate places active between due day and the installment fields, so true follows
    // the 10 here.
    EXPECT_EQ(Json(list[0]).dump(), Json(Loan{id, "Sofa", "bnpl", 75, 0, 25, 10, true, 4, 1, 25, "weekly"}).dump());

    EXPECT_TRUE(app.ToggleLoanActive(id));
    list = *app.UpdateLoan(id, "Car", "standard", 12000, 6.9, 320, 3, 0, 0, 0, "biweekly");
    EXPECT_EQ(Json(list[0]).dump(),
              Json(Loan{id, "Car", "standard", 12000, 6.9, 320, 3, false, 0, 0, 0, "biweekly"}).dump());

    EXPECT_EQ(app.UpdateLoan("ghost", "x", "bnpl", 1, 1, 1, 1, 1, 1, 1, "weekly")->size(), 1u);
    EXPECT_TRUE(app.DeleteLoan(id)->empty());
}

TEST_F(LoanRecords, MarkingPaidCountsUpToTheTotalAndLowersTheBalanceByOnePayment) {
    const std::string id = (*app.AddLoan("Sofa", "bnpl", 75, 0, 25, 0, 4, 1, 25, "biweekly"))[0].id;
    const struct {
        int paid;
        double balance;
    } steps[] = {{2, 50}, {3, 25}, {4, 0}, {4, 0}, {4, 0}};  // the last two: already paid off, no change
    for (const auto& step : steps) {
        auto list = *app.MarkInstallmentPaid(id);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].installmentsPaid, step.paid);
        EXPECT_EQ(list[0].balance, step.balance);
    }
}

TEST_F(LoanRecords, MarkingPaidSetsTheBalanceToZeroWhenLessThanAPaymentIsLeft) {
    // Short owes 10 against a payment of 25, so the balance stops at 0 rather than reaching -15.
    const std::string shortBalance = (*app.AddLoan("Short", "bnpl", 10, 0, 25, 0, 3, 0, 25, "weekly"))[0].id;
    // Free has no payment amount; one mark is expected to take its balance of 60 to 0 while the
    // count still rises to 1.
    const std::string noAmount = (*app.AddLoan("Free", "bnpl", 60, 0, 0, 0, 3, 0, 0, "weekly"))[0].id;
    EXPECT_TRUE(app.MarkInstallmentPaid(shortBalance));
    auto list = *app.MarkInstallmentPaid(noAmount);
    EXPECT_EQ(findByName(list, "Short")->balance, 0);
    EXPECT_EQ(findByName(list, "Short")->installmentsPaid, 1);
    EXPECT_EQ(findByName(list, "Free")->balance, 0);
    EXPECT_EQ(findByName(list, "Free")->installmentsPaid, 1);
}

TEST_F(LoanRecords, MarkingPaidLeavesStandardAndOverpaidLoansAlone) {
    // The standard loan has installment fields set but is left unmarked, and Over already records
    // 6 of 4 paid.
    const std::string car = (*app.AddLoan("Car", "standard", 12000, 6.9, 320, 3, 5, 0, 320, "monthly"))[0].id;
    const std::string over = (*app.AddLoan("Over", "bnpl", 0, 0, 25, 0, 4, 6, 25, "weekly"))[0].id;
    const auto before = Json(*app.GetLoans()).dump();
    EXPECT_TRUE(app.MarkInstallmentPaid(car));
    EXPECT_TRUE(app.MarkInstallmentPaid(over));
    EXPECT_TRUE(app.MarkInstallmentPaid("ghost"));
    // The whole-list JSON comparison shows that none of the three marks, including the unknown id,
    // changed any field.
    EXPECT_EQ(Json(*app.GetLoans()).dump(), before);
}

TEST_F(LoanRecords, ExtremeValuesAreStoredAsGiven) {
    auto list = *app.AddLoan("Odd", "payday", -500, 1000, -20, 45, -2, std::numeric_limits<int>::max(), -1,
                            "fortnightly");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].balance, -500);
    EXPECT_EQ(list[0].apr, 1000);
    EXPECT_EQ(list[0].totalInstallments, -2);
    EXPECT_EQ(list[0].installmentsPaid, std::numeric_limits<int>::max());
    EXPECT_EQ(list[0].paymentFrequency, "fortnightly");
}

TEST_F(LoanRecords, FailuresAreLoggedUnderTheOperationsName) {
    const std::string id = (*app.AddLoan("Car", "standard", 12000, 6.9, 320, 3, 0, 0, 0, "biweekly"))[0].id;
    // The trigger refuses every update on loans, which covers both the edit and the active toggle
    // below.
    exec("CREATE TRIGGER refuse BEFORE UPDATE ON loans BEGIN SELECT RAISE(ABORT, 'busy'); END");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(app.UpdateLoan(id, "Car", "standard", 11000, 6.9, 320, 3, 0, 0, 0, "biweekly").error(),
              "the change was not saved: busy");
    EXPECT_FALSE(app.ToggleLoanActive(id));
    const std::string log = ::testing::internal::GetCapturedStderr();
    auto list = *app.GetLoans();
    EXPECT_NE(log.find("UpdateLoan: busy\n"), std::string::npos) << log;
    EXPECT_NE(log.find("ToggleLoanActive: busy\n"), std::string::npos) << log;
    // Balance and active state read back as they were before both refused changes.
    EXPECT_EQ(list[0].balance, 12000);
    EXPECT_TRUE(list[0].active);
}

}  // namespace
}  // namespace fenrow
