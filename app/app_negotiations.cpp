// App's negotiation operations: collectors with their accounts. Each runs and
// reads back within one use of the database and reads the clock once; without
// an open database each answers an empty list.
#include "app/app.hpp"
#include "negotiations/negotiation_tree.hpp"
#include "negotiations/negotiations.hpp"

namespace fenrow {

namespace {

std::vector<Negotiation> noNegotiations() { return {}; }

}  // namespace

std::vector<Negotiation> App::GetNegotiations() {
    return withDatabase([](Connection& db) { return readNegotiations(db); }, noNegotiations);
}

std::vector<Negotiation> App::SaveNegotiation(Negotiation negotiation) {
    return withDatabase([&](Connection& db) { return saveNegotiation(db, negotiation, Clock::now()); },
                        noNegotiations);
}

std::vector<Negotiation> App::MergeNegotiations(std::string intoId, std::string fromId) {
    return withDatabase([&](Connection& db) { return mergeNegotiations(db, intoId, fromId, Clock::now()); },
                        noNegotiations);
}

std::vector<Negotiation> App::DeleteNegotiation(std::string id) {
    return withDatabase([&](Connection& db) { return deleteNegotiation(db, id); }, noNegotiations);
}

}  // namespace fenrow
