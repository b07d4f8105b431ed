/*
 * Reads and changes rows of the checks table. readChecks maps each row by column name into a
 * Check. insertCheck gives the row a new id and a created_at from registerTimestamp. updateCheck
 * sets only the five user fields, so the number and creation time stay as inserted.
 */
#include "checks/check_register.hpp"

#include <fmt/format.h>

#include <ctime>

#include "records/statements.hpp"
#include "util/uuid.hpp"

namespace fenrow {

std::vector<Check> readChecks(Connection& db) {
    constexpr const char* kSelectChecks =
        "SELECT id, check_number, date, pay_to, payee_address, amount, memo, created_at "
        "FROM checks ORDER BY check_number DESC";
    // Each column name read here must appear in the SELECT list above.
    return readList<Check>(db, kSelectChecks, "GetChecks", false, [](RowReader& row) {
        Check check;
        check.id = row.text("id");
        check.checkNumber = row.whole("check_number");
        check.date = row.text("date");
        check.payTo = row.text("pay_to");
        check.payeeAddress = row.text("payee_address");
        check.amount = row.number("amount");
        check.memo = row.text("memo");
        check.createdAt = row.text("created_at");
        return check;
    });
}

Result<void> insertCheck(Connection& db, int checkNumber, const CheckFields& fields, Clock::time_point now) {
    return runStatement(db,
                        "INSERT INTO checks (id, check_number, date, pay_to, payee_address, amount, memo, created_at) "
                        "VALUES (?,?,?,?,?,?,?,?)",
                        newUuid(), checkNumber, fields.date, fields.payTo, fields.payeeAddress, fields.amount,
                        fields.memo, registerTimestamp(now));
}

Result<void> updateCheck(Connection& db, const std::string& id, const CheckFields& fields) {
    return runStatement(db, "UPDATE checks SET date=?, pay_to=?, payee_address=?, amount=?, memo=? WHERE id=?",
                        fields.date, fields.payTo, fields.payeeAddress, fields.amount, fields.memo, id);
}

Result<void> deleteCheck(Connection& db, const std::string& id) {
    return runStatement(db, "DELETE FROM checks WHERE id=?", id);
}

std::string registerTimestamp(Clock::time_point when) {
    // localtime_r fills a struct the caller owns instead of shared static storage.
    std::time_t seconds = Clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm_year counts from 1900 and tm_mon from 0, so a tm_mon of 0 prints as 01. The widths pad
    // with zeros, so 7 seconds print as 07.
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                       local.tm_hour, local.tm_min, local.tm_sec);
}

}  // namespace fenrow
