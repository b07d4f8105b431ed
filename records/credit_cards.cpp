// Credit cards: the list by due day and the cards page's changes.
#include "records/credit_cards.hpp"

#include "records/statements.hpp"
#include "util/uuid.hpp"

namespace fenrow {

// A due day of 0 (unset) sorts as 32, after every real day 1 to 31. For example, cards due on days
// 0, 15 and 3 come out as 3, 15, then 0; ties go by name, then rowid.
std::vector<CreditCard> readCreditCards(Connection& db) {
    return readList<CreditCard>(
        db,
        "SELECT id, name, card_limit, balance, apr, min_payment, annual_fee, annual_fee_month, annual_fee_day, "
        "due_day, statement_day, active FROM credit_cards "
        "ORDER BY CASE WHEN due_day = 0 THEN 32 ELSE due_day END, name, rowid",
        "GetCreditCards", true, [](RowReader& row) {
            // Numbers and whole values are read by column name. The limit comes from the
            // card_limit column.
            CreditCard card;
            card.id = row.text("id");
            card.name = row.text("name");
            card.limit = row.number("card_limit");
            card.balance = row.number("balance");
            card.apr = row.number("apr");
            card.minPayment = row.number("min_payment");
            card.annualFee = row.number("annual_fee");
            card.annualFeeMonth = row.whole("annual_fee_month");
            card.annualFeeDay = row.whole("annual_fee_day");
            card.dueDay = row.whole("due_day");
            card.statementDay = row.whole("statement_day");
            card.active = row.flag("active");
            return card;
        });
}

// The id is made before the insert, so the same value that was stored can be returned. The card's
// own id and active flag are ignored, and the new row is always active.
Result<std::string> insertCreditCard(Connection& db, const CreditCard& card) {
    std::string id = newUuid();
    auto inserted = runStatement(
        db,
        "INSERT INTO credit_cards (id, name, card_limit, balance, apr, min_payment, annual_fee, annual_fee_month, "
        "annual_fee_day, due_day, statement_day, active) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)",
        id, card.name, card.limit, card.balance, card.apr, card.minPayment, card.annualFee, card.annualFeeMonth,
        card.annualFeeDay, card.dueDay, card.statementDay);
    // On failure the database error is passed on and the generated id is discarded.
    if (!inserted) return fail(inserted.error());
    return id;
}

// The active flag is left out of the SET list, so editing a paused card keeps it paused.
Result<void> updateCreditCard(Connection& db, const CreditCard& card) {
    return runStatement(db,
                        "UPDATE credit_cards SET name = ?, card_limit = ?, balance = ?, apr = ?, min_payment = ?, "
                        "annual_fee = ?, annual_fee_month = ?, annual_fee_day = ?, due_day = ?, statement_day = ? "
                        "WHERE id = ?",
                        card.name, card.limit, card.balance, card.apr, card.minPayment, card.annualFee,
                        card.annualFeeMonth, card.annualFeeDay, card.dueDay, card.statementDay, card.id);
}

// The CASE flips any non-zero value to 0, and 0 to 1.
Result<void> toggleCreditCardActive(Connection& db, const std::string& id) {
    return runStatement(db,
                        "UPDATE credit_cards SET active = CASE WHEN active <> 0 THEN 0 ELSE 1 END WHERE id = ?", id);
}

// Only the credit_cards row is removed; an unknown id succeeds with no change.
Result<void> deleteCreditCard(Connection& db, const std::string& id) {
    return runStatement(db, "DELETE FROM credit_cards WHERE id = ?", id);
}

}  // namespace fenrow
