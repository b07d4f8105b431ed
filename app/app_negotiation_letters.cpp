// App's letter operations and the sender's details. Letter changes answer an
// error the page shows ("the database is not open" without a database);
// listings answer an empty list instead.
#include "app/app.hpp"
#include "app/input_limits.hpp"
#include "negotiations/letter_sender.hpp"
#include "negotiations/letters.hpp"

namespace fenrow {

namespace {

// Fallback for the listing and for deletion: without an open database both answer an empty list,
// not an error.
std::vector<NegotiationLetter> noLetters() { return {}; }

// Fallback for changes that answer one letter, since no letter can be made up without a database.
Result<NegotiationLetter> notOpen() { return fail("the database is not open"); }

}  // namespace

Result<std::vector<NegotiationLetter>> App::GetNegotiationLetters() {
    return withRead([](Connection& db) { return readNegotiationLetters(db); }, noLetters);
}

Result<NegotiationLetter> App::SaveNegotiationLetter(NegotiationLetter letter) {
    // Title and body are checked before the database is touched, and firstProblem's refusal goes
    // back to the page unchanged, so a refused letter never starts a change.
    if (auto refused = firstProblem({checkName(letter.title), checkFreeText("letter", letter.body)}); !refused) {
        return fail(refused.error());
    }
    // The clock is read inside the change, so the saved time belongs to the same use of the
    // database as the write.
    return withChange([&](Connection& db) { return saveNegotiationLetter(db, letter, Clock::now()); }, notOpen);
}

Result<std::vector<NegotiationLetter>> App::DeleteNegotiationLetter(std::string id) {
    // Deleting answers the remaining letters so the page can redraw its listing.
    return withChange([&](Connection& db) { return deleteNegotiationLetter(db, id); }, noLetters);
}

Result<NegotiationLetter> App::MarkNegotiationLetterSent(std::string id, std::string sentOn, std::string channel,
                                                         std::string sentText, bool addEntry) {
    // Only the sent text is checked here; id, date, channel and addEntry pass to
    // markNegotiationLetterSent as they came.
    if (auto refused = checkFreeText("sent text", sentText); !refused) return fail(refused.error());
    return withChange(
        [&](Connection& db) {
            return markNegotiationLetterSent(db, id, sentOn, channel, sentText, addEntry, Clock::now());
        },
        notOpen);
}

Result<NegotiationLetter> App::ReopenNegotiationLetter(std::string id) {
    return withChange([&](Connection& db) { return reopenNegotiationLetter(db, id, Clock::now()); }, notOpen);
}

LetterSender App::GetLetterSender() {
    // Reading the sender has no error case: without a database it answers a default-constructed
    // LetterSender.
    return withDatabase([](Connection& db) { return readLetterSender(db); }, [] { return LetterSender{}; });
}

Result<LetterSender> App::SaveLetterSender(LetterSender sender) {
    if (auto refused = firstProblem({checkName(sender.name), checkFreeText("address", sender.address)}); !refused) {
        return fail(refused.error());
    }
    // Without a database the sender is answered back as given rather than as an error, even though
    // nothing was stored.
    return withChange([&](Connection& db) { return saveLetterSender(db, sender); }, [&] { return sender; });
}

}  // namespace fenrow
