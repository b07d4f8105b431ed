// The settings store: household preferences as key/value rows that travel with
// the database file. Nothing is cached; every read goes to the database.
#pragma once

#include <optional>
#include <string>

#include "util/json.hpp"

#include "store/sqlite.hpp"
#include "util/result.hpp"

namespace fenrow {

// The payday schedule. "biweekly" is two fixed days of every month;
// "fortnightly" is every fourteen days counted from anchor (YYYY-MM-DD), its
// days kept as given and unused. adjust is "" or "before-weekend" (a payday on
// Saturday or Sunday is paid on the Friday before).
struct PaydaySettings {
    std::string frequency;  // "monthly", "weekly", "biweekly", "fortnightly" or empty
    int day1 = 0;
    int day2 = 0;
    std::string anchor;
    std::string adjust;
};
FENROW_JSON_RECORD(PaydaySettings, frequency, day1, day2, anchor, adjust)

struct ToolSettings {
    bool checks = false;
    bool paydown = false;
    bool hourlyRate = false;
    bool homeAffordability = false;
    bool negotiations = false;
};
FENROW_JSON_RECORD(ToolSettings, checks, paydown, hourlyRate, homeAffordability,
                                                negotiations)

// The stored value, or nothing when the row is absent or cannot be read.
std::optional<std::string> readSetting(Connection& db, const std::string& key);
// Creates or overwrites the key's one row.
Result<void> writeSetting(Connection& db, const std::string& key, const std::string& value);
// True exactly when the stored value is "1".
bool readFlag(Connection& db, const std::string& key);
// A decimal integer setting; 0 when absent or not a whole decimal number.
int readIntSetting(Connection& db, const std::string& key);

PaydaySettings readPaydaySettings(Connection& db);
// Why the schedule cannot be kept, as a sentence for the user; nothing when it can.
std::optional<std::string> payScheduleProblem(const PaydaySettings& schedule);

// Writes all five payday keys in one transaction, after payScheduleProblem
// found nothing; a refused or failed write leaves the stored schedule as it was.
Result<void> writePaySchedule(Connection& db, const PaydaySettings& schedule);

ToolSettings readToolSettings(Connection& db);
// Writes the five tool keys in their fixed order; errors are ignored.
void writeToolSettings(Connection& db, const ToolSettings& tools);
std::string readCurrency(Connection& db);

}  // namespace fenrow
