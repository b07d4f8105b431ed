/*
 * Normalizes a negotiation's text fields and account list, then derives the three summary columns
 * of the negotiation row from the accounts. Each account goes through cleanAccount and then
 * worthKeeping before summarizeAccounts sees it, so blank accounts never reach the summary. The
 * summary then overwrites reference, originalCreditor and claimed. The caller's values for those
 * three only matter when accounts is null, where they seed one account.
 */
#include "negotiations/negotiation_cleaning.hpp"

#include <cmath>
#include <set>

#include "negotiations/vocabulary.hpp"
#include "util/text.hpp"

namespace fenrow {
namespace {

// Puts ", " between the parts; no parts gives "", and one part comes back unchanged.
std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const auto& part : parts) {
        if (!text.empty()) text += ", ";
        text += part;
    }
    return text;
}

NegotiationAccount cleanAccount(NegotiationAccount account) {
    account.id = trimSpace(account.id);
    account.originalCreditor = trimSpace(account.originalCreditor);
    account.reference = trimSpace(account.reference);
    // NaN, infinities and negative amounts all become 0.
    if (!std::isfinite(account.claimed) || account.claimed < 0) account.claimed = 0;
    return account;
}

// The same test the migration and attachAccounts use for the old single-account values.
bool worthKeeping(const NegotiationAccount& account) {
    return !account.originalCreditor.empty() || !account.reference.empty() || account.claimed > 0;
}

}  // namespace

AccountSummary summarizeAccounts(const std::vector<NegotiationAccount>& accounts) {
    std::vector<NegotiationAccount> open;
    // Only unresolved accounts count toward the total, so a collector whose accounts are all
    // resolved shows 0.
    double total = 0;
    for (const auto& account : accounts) {
        if (account.resolved) continue;
        open.push_back(account);
        total += account.claimed;
    }
    const auto& basis = open.empty() ? accounts : open;

    std::vector<std::string> references;
    std::vector<std::string> creditors;
    std::set<std::string> creditorsSeen;
    for (const auto& account : basis) {
        if (!account.reference.empty()) references.push_back(account.reference);
        // Creditors are compared by lowerAscii, and the first spelling wins: "ACME" then "Acme"
        // gives "ACME". References are not deduplicated.
        if (!account.originalCreditor.empty() && creditorsSeen.insert(lowerAscii(account.originalCreditor)).second) {
            creditors.push_back(account.originalCreditor);
        }
    }
    // std::round rounds halves away from zero, as money is rounded everywhere else.
    return AccountSummary{joined(references), joined(creditors), std::round(total * 100) / 100};
}

Negotiation cleanNegotiation(Negotiation n) {
    n.id = trimSpace(n.id);
    n.person = trimSpace(n.person);
    n.collector = trimSpace(n.collector);
    n.nextStep = trimSpace(n.nextStep);
    n.phone = trimSpace(n.phone);
    n.email = trimSpace(n.email);
    n.address = trimSpace(n.address);
    // Only the end of the notes is trimmed, so leading indentation and inner line breaks are kept.
    n.notes = trimEnd(n.notes, " \t\r\n");

    // A null list builds one account with an empty id from the old fields. That account is still
    // dropped below if all three old fields are blank.
    if (!n.accounts) n.accounts = {NegotiationAccount{"", n.originalCreditor, n.reference, n.claimed, false}};
    std::vector<NegotiationAccount> kept;
    for (const auto& account : *n.accounts) {
        auto cleaned = cleanAccount(account);
        if (worthKeeping(cleaned)) kept.push_back(std::move(cleaned));
    }
    n.accounts = std::move(kept);

    auto summary = summarizeAccounts(*n.accounts);
    n.reference = summary.reference;
    n.originalCreditor = summary.originalCreditor;
    n.claimed = summary.claimed;
    n.status = negotiationStatusOrOpen(n.status);
    return n;
}

}  // namespace fenrow
