// App's credit-card operations. Adding or updating a card carries its new
// payment and annual fee into the stored plan; pausing and deleting leave the
// plan alone until it is regenerated. Each operation answers with the fresh
// list; a failure is logged and answered with the list as it now stands.
// Without an open database every operation answers an empty list.
#include "app/app.hpp"
#include "app/input_limits.hpp"
#include "plan/debt_sync.hpp"
#include "records/credit_cards.hpp"
#include "util/log.hpp"

namespace fenrow {
namespace {

std::vector<CreditCard> noCards() { return {}; }

// The card with this id, or an all-empty card when there is none.
CreditCard findCard(const std::vector<CreditCard>& cards, const std::string& id) {
    for (const auto& card : cards) {
        if (card.id == id) return card;
    }
    return CreditCard{};
}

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

Result<std::vector<CreditCard>> App::GetCreditCards() {
    return withRead([](Connection& db) { return readCreditCards(db); }, noCards);
}

Result<std::vector<CreditCard>> App::AddCreditCard(std::string name, double limit, double balance, double apr,
                                           double minPayment, double annualFee, DueDay dueDay, StatementDay statementDay,
                                           AnnualFeeMonth annualFeeMonth, AnnualFeeDay annualFeeDay) {
    if (auto refused = firstProblem({checkName(name), checkAmount("limit", limit), checkAmount("balance", balance), checkAmount("APR", apr), checkAmount("minimum payment", minPayment), checkAmount("annual fee", annualFee)}); !refused) return fail(refused.error());
    return withChange(
        [&](Connection& db) {
            auto id = insertCreditCard(db, cardValues("", name, limit, balance, apr, minPayment, annualFee, dueDay,
                                                      statementDay, annualFeeMonth, annualFeeDay));
            if (!id) {
                logf("AddCreditCard: {}", id.error());
                return readCreditCards(db);
            }
            auto cards = readCreditCards(db);
            syncCardOnPlan(db, CreditCard{}, findCard(cards, *id));
            return cards;
        },
        noCards);
}

Result<std::vector<CreditCard>> App::UpdateCreditCard(std::string id, std::string name, double limit, double balance,
                                              double apr, double minPayment, double annualFee, DueDay dueDay,
                                              StatementDay statementDay, AnnualFeeMonth annualFeeMonth, AnnualFeeDay annualFeeDay) {
    if (auto refused = firstProblem({checkName(name), checkAmount("limit", limit), checkAmount("balance", balance), checkAmount("APR", apr), checkAmount("minimum payment", minPayment), checkAmount("annual fee", annualFee)}); !refused) return fail(refused.error());
    return withChange(
        [&](Connection& db) {
            const CreditCard before = findCard(readCreditCards(db), id);
            auto updated = updateCreditCard(db, cardValues(id, name, limit, balance, apr, minPayment, annualFee,
                                                           dueDay, statementDay, annualFeeMonth, annualFeeDay));
            if (!updated) {
                logf("UpdateCreditCard: {}", updated.error());
                return readCreditCards(db);
            }
            auto cards = readCreditCards(db);
            syncCardOnPlan(db, before, findCard(cards, id));
            return cards;
        },
        noCards);
}

Result<std::vector<CreditCard>> App::ToggleCreditCardActive(std::string id) {
    return withChange(
        [&](Connection& db) {
            if (auto toggled = toggleCreditCardActive(db, id); !toggled) {
                logf("ToggleCreditCardActive: {}", toggled.error());
            }
            return readCreditCards(db);
        },
        noCards);
}

Result<std::vector<CreditCard>> App::DeleteCreditCard(std::string id) {
    return withChange(
        [&](Connection& db) {
            if (auto deleted = deleteCreditCard(db, id); !deleted) logf("DeleteCreditCard: {}", deleted.error());
            return readCreditCards(db);
        },
        noCards);
}

}  // namespace fenrow
