// App's credit-card operations. Adding, updating, pausing, resuming and
// deleting a card carry its payment and annual fee into the stored plan in
// the same transaction. Each operation answers with the fresh
// list; a failure is logged and answered with the list as it now stands.
// Without an open database every operation answers an empty list.
#include "app/app.hpp"
#include "app/input_limits.hpp"
#include "app/record_plan_sync.hpp"
#include "records/credit_cards.hpp"
#include "util/log.hpp"

namespace fenrow {
namespace {

// The fallback for every operation here when no database is open: an empty list, with nothing read
// or written.
std::vector<CreditCard> noCards() { return {}; }

// Runs the change and carries what it did to the cards into the plan.
template <class Change>
std::vector<CreditCard> changeCards(Connection& db, Change&& change) {
    // Hands changeRecordsInPlan a reader for the card list along with the change, so the list
    // answered is what that helper produces after the change has run.
    return changeRecordsInPlan(db, [](Connection& c) { return readCreditCards(c); }, std::forward<Change>(change));
}

// Builds a whole card from plain values. The typed day and month arguments the operations take
// arrive here as ints, and any field not set keeps its default.
CreditCard cardValues(std::string id, std::string name, double limit, double balance, double apr, double minPayment,
                      double annualFee, int dueDay, int statementDay, int annualFeeMonth, int annualFeeDay) {
    CreditCard card;
    card.id = std::move(id);
    card.name = std::move(name);
    card.limit = limit;
    card.balance = balance;
    card.apr = apr;
    card.minPayment = minPayment;
    card.annualFee = annualFee;
    card.annualFeeMonth = annualFeeMonth;
    card.annualFeeDay = annualFeeDay;
    card.dueDay = dueDay;
    card.statementDay = statementDay;
    return card;
}

}  // namespace

// With no database open, this answers an empty list. When a statement of the read fails, it
// answers an error instead.
Result<std::vector<CreditCard>> App::GetCreditCards() {
    return withRead([](Connection& db) { return readCreditCards(db); }, noCards);
}

Result<std::vector<CreditCard>> App::AddCreditCard(std::string name, double limit, double balance, double apr,
                                           double minPayment, double annualFee, DueDay dueDay, StatementDay statementDay,
                                           AnnualFeeMonth annualFeeMonth, AnnualFeeDay annualFeeDay) {
    // All checks run before any transaction begins, and the first problem in this order is the
    // answer. For example, a good name with a bad limit is refused with the limit's message. The
    // day and month values are not part of these checks.
    if (auto refused = firstProblem({checkName(name), checkAmount("limit", limit), checkAmount("balance", balance), checkAmount("APR", apr), checkAmount("minimum payment", minPayment), checkAmount("annual fee", annualFee)}); !refused) return fail(refused.error());
    // The insert, and the plan update that changeCards carries out, run in this one transaction.
    return withChange(
        [&](Connection& db) {
            return changeCards(db, [&] {
                // The empty id goes to insertCreditCard. A failure is only logged, and the call
                // still answers with the list as it stands.
                auto id = insertCreditCard(db, cardValues("", name, limit, balance, apr, minPayment, annualFee,
                                                          dueDay, statementDay, annualFeeMonth, annualFeeDay));
                if (!id) logf("AddCreditCard: {}", id.error());
            });
        },
        noCards);
}

Result<std::vector<CreditCard>> App::UpdateCreditCard(std::string id, std::string name, double limit, double balance,
                                              double apr, double minPayment, double annualFee, DueDay dueDay,
                                              StatementDay statementDay, AnnualFeeMonth annualFeeMonth, AnnualFeeDay annualFeeDay) {
    // These are the same checks as for adding, so an update can never store a value that adding
    // would refuse.
    if (auto refused = firstProblem({checkName(name), checkAmount("limit", limit), checkAmount("balance", balance), checkAmount("APR", apr), checkAmount("minimum payment", minPayment), checkAmount("annual fee", annualFee)}); !refused) return fail(refused.error());
    return withChange(
        [&](Connection& db) {
            return changeCards(db, [&] {
                // Every value is passed, not just the ones that changed.
                auto updated = updateCreditCard(db, cardValues(id, name, limit, balance, apr, minPayment, annualFee,
                                                               dueDay, statementDay, annualFeeMonth, annualFeeDay));
                if (!updated) logf("UpdateCreditCard: {}", updated.error());
            });
        },
        noCards);
}

Result<std::vector<CreditCard>> App::ToggleCreditCardActive(std::string id) {
    return withChange(
        [&](Connection& db) {
            return changeCards(db, [&] {
                // A failed toggle is only logged; the list and the plan are still read back as
                // they stand.
                if (auto toggled = toggleCreditCardActive(db, id); !toggled) {
                    logf("ToggleCreditCardActive: {}", toggled.error());
                }
            });
        },
        noCards);
}

Result<std::vector<CreditCard>> App::DeleteCreditCard(std::string id) {
    return withChange(
        [&](Connection& db) {
            return changeCards(db, [&] {
                // As with toggling, a failed delete is only logged and answers the current list.
                if (auto deleted = deleteCreditCard(db, id); !deleted) logf("DeleteCreditCard: {}", deleted.error());
            });
        },
        noCards);
}

}  // namespace fenrow
