// App's negotiation operations: collectors with their accounts. Each change
// runs and reads back as one transaction and reads the clock once; a failed
// write keeps nothing and answers an error the page shows. Without an open
// database each answers an empty list.
#include "app/app.hpp"
#include "app/input_limits.hpp"
#include "negotiations/negotiation_tree.hpp"
#include "negotiations/negotiations.hpp"

namespace fenrow {

namespace {

std::vector<Negotiation> noNegotiations() { return {}; }

Result<void> negotiationProblem(const Negotiation& negotiation) {
    if (auto refused = firstProblem({checkName(negotiation.collector), checkName(negotiation.person),
                                     checkAmount("claimed amount", negotiation.claimed),
                                     checkFreeText("address", negotiation.address),
                                     checkFreeText("notes", negotiation.notes)});
        !refused) {
        return refused;
    }
    for (const auto& account : negotiation.accounts.value_or(std::vector<NegotiationAccount>{})) {
        if (auto refused =
                firstProblem({checkName(account.originalCreditor), checkAmount("claimed amount", account.claimed)});
            !refused) {
            return refused;
        }
    }
    return {};
}

}  // namespace

Result<std::vector<Negotiation>> App::GetNegotiations() {
    return withRead([](Connection& db) { return readNegotiations(db); }, noNegotiations);
}

Result<std::vector<Negotiation>> App::SaveNegotiation(Negotiation negotiation) {
    if (auto refused = negotiationProblem(negotiation); !refused) return fail(refused.error());
    return withChange([&](Connection& db) { return saveNegotiation(db, negotiation, Clock::now()); },
                        noNegotiations);
}

Result<std::vector<Negotiation>> App::MergeNegotiations(std::string intoId, std::string fromId) {
    return withChange([&](Connection& db) { return mergeNegotiations(db, intoId, fromId, Clock::now()); },
                        noNegotiations);
}

Result<std::vector<Negotiation>> App::DeleteNegotiation(std::string id) {
    return withChange([&](Connection& db) { return deleteNegotiation(db, id); }, noNegotiations);
}

}  // namespace fenrow
