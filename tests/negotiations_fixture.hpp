// The fixture of the negotiation tests: the records fixture's App over an
// in-memory database at the newest schema (negotiation tables included, with
// the library letter cleared away), a pinned "now", helpers that save
// collectors and entries through the backend, and a trigger that makes the
// next write of one kind fail.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "negotiations/entries.hpp"
#include "negotiations/letters.hpp"
#include "negotiations/negotiation_tree.hpp"
#include "negotiations/negotiations.hpp"
#include "plan_fixture.hpp"
#include "records_fixture.hpp"

namespace fenrow::testing {

class NegotiationsTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        exec("DELETE FROM negotiation_letters");
    }

    std::vector<Negotiation> list() {
        return withDb([](Connection& db) { return readNegotiations(db); });
    }
    const Negotiation& named(const std::vector<Negotiation>& all, const std::string& collector) {
        for (const auto& n : all) {
            if (n.collector == collector) return n;
        }
        ADD_FAILURE() << "no collector " << collector;
        static const Negotiation none;
        return none;
    }

    // Saves a new collector with the accounts given and returns its id.
    std::string collector(const std::string& name, std::vector<NegotiationAccount> accounts = {},
                          Clock::time_point when = localNoon(2025, 3, 1)) {
        Negotiation n;
        n.collector = name;
        n.accounts = std::move(accounts);
        auto all = withDb([&](Connection& db) { return saveNegotiation(db, n, when); });
        return named(all, name).id;
    }

    // Saves a new entry on the collector and returns the new entry's id.
    std::string entry(const std::string& negotiationId, const std::string& summary,
                      std::vector<NewNegotiationAttachment> added = {}, const std::string& accountId = "") {
        NegotiationEntry e;
        e.negotiationId = negotiationId;
        e.accountId = accountId;
        e.date = "2025-03-02";
        e.direction = "them";
        e.channel = "letter";
        e.summary = summary;
        auto all = withDb([&](Connection& db) { return saveNegotiationEntry(db, e, added, {}, now); });
        for (const auto& n : all) {
            for (const auto& stored : n.entries) {
                if (stored.summary == summary) return stored.id;
            }
        }
        ADD_FAILURE() << "entry " << summary << " was not stored";
        return {};
    }

    NegotiationLetter letter(const std::string& negotiationId, const std::string& title,
                             const std::string& body = "Dear Sir") {
        NegotiationLetter l;
        l.negotiationId = negotiationId;
        l.title = title;
        l.body = body;
        return withDb([&](Connection& db) { return saveNegotiationLetter(db, l, now).value(); });
    }

    // Marks the letter sent today by letter, with its stored body as the text.
    NegotiationLetter markSent(const std::string& letterId, bool addEntry = true) {
        auto sent = withDb(
            [&](Connection& db) { return markNegotiationLetterSent(db, letterId, "", "", "", addEntry, now); });
        EXPECT_TRUE(sent) << sent.error();
        return sent ? *sent : NegotiationLetter{};
    }

    std::string query(const std::string& sql) {
        return withDb([&](Connection& db) { return queryText(db, sql); });
    }

    // Makes every later write of the given kind ("INSERT ON negotiation_accounts", …)
    // fail, until allowWrites().
    void failWrites(const std::string& event) {
        exec("CREATE TEMP TRIGGER fail BEFORE " + event + " BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    }
    void allowWrites() { exec("DROP TRIGGER IF EXISTS fail"); }

    Clock::time_point now = localNoon(2025, 3, 4);
};

inline std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

inline NegotiationAccount account(const std::string& creditor, double claimed, bool resolved = false,
                                  const std::string& reference = "") {
    return NegotiationAccount{"", creditor, reference, claimed, resolved};
}

}  // namespace fenrow::testing
