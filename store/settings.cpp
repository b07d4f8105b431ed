/*
 * Household settings live as key/value rows in the settings table, and every read queries the
 * database. The typed readers for flags, integers and currency sit on readSetting and turn an
 * absent or malformed value into false, 0 or "USD". The pay schedule is read from five keys and
 * written only after payScheduleProblem accepts it, inside one transaction. Tool switches map to
 * their keys through one member-pointer table that both the reader and the writer walk.
 */
#include "store/settings.hpp"

#include <charconv>

#include "util/timestamp.hpp"

namespace fenrow {
namespace {

struct ToolKey {
    const char* key;
    bool ToolSettings::*member;
};

// Each entry ties a stored key to a ToolSettings field. Adding a tool means adding one entry here,
// and the entry order is the order of the writes.
constexpr ToolKey kToolKeys[] = {
    {"tool_checks_enabled", &ToolSettings::checks},
    {"tool_paydown_enabled", &ToolSettings::paydown},
    {"tool_hourlyrate_enabled", &ToolSettings::hourlyRate},
    {"tool_homeaffordability_enabled", &ToolSettings::homeAffordability},
    {"tool_negotiations_enabled", &ToolSettings::negotiations},
};

}  // namespace

// A failed prepare or step also returns nothing, so callers cannot tell a read error from an
// absent row.
std::optional<std::string> readSetting(Connection& db, const std::string& key) {
    auto query = db.prepare("SELECT value FROM settings WHERE key = ?");
    if (!query) return std::nullopt;
    query->bindAll(key);
    auto row = query->step();
    if (!row || !*row) return std::nullopt;
    return query->text(0);
}

Result<void> writeSetting(Connection& db, const std::string& key, const std::string& value) {
    auto statement = db.prepare("INSERT OR REPLACE INTO settings (key, value) VALUES (?, ?)");
    if (!statement) return fail(statement.error());
    statement->bindAll(key, value);
    return statement->run();
}

bool readFlag(Connection& db, const std::string& key) { return readSetting(db, key) == "1"; }

int readIntSetting(Connection& db, const std::string& key) {
    auto text = readSetting(db, key);
    if (!text) return 0;
    int value = 0;
    // from_chars accepts a leading minus but rejects "+5", " 5" and values out of int range. The
    // end check rejects trailing text, so "15" gives 15 while "15th" gives 0.
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (ec != std::errc{} || end != text->data() + text->size()) return 0;
    return value;
}

PaydaySettings readPaydaySettings(Connection& db) {
    return PaydaySettings{readSetting(db, "payday_frequency").value_or(""), readIntSetting(db, "payday_day1"),
                          readIntSetting(db, "payday_day2"), readSetting(db, "payday_anchor").value_or(""),
                          readSetting(db, "payday_adjust").value_or("")};
}

// The checks run in order: empty, then the day range for the frequency, then an unknown frequency
// such as "yearly", then the anchor and adjust. For example, biweekly with day1=5 and day2=5 fails
// at the equality check.
std::optional<std::string> payScheduleProblem(const PaydaySettings& schedule) {
    const auto dayOfMonth = [](int day) { return day >= 1 && day <= 31; };
    const std::string& frequency = schedule.frequency;
    if (frequency.empty()) return "choose how often you are paid";
    if (frequency == "monthly" && !dayOfMonth(schedule.day1)) return "choose a pay day between the 1st and the 31st";
    if (frequency == "weekly" && (schedule.day1 < 1 || schedule.day1 > 7)) return "choose the weekday you are paid";
    if (frequency == "biweekly") {
        if (!dayOfMonth(schedule.day1) || !dayOfMonth(schedule.day2)) {
            return "choose two pay days between the 1st and the 31st";
        }
        if (schedule.day1 == schedule.day2) return "the two pay days must be different days";
    }
    // Only fortnightly requires an anchor, and its day1 and day2 are never range-checked.
    if (frequency == "fortnightly" && !parseDate(schedule.anchor)) {
        return "give the date of one payday so the two-week cycle can be counted";
    }
    if (frequency != "monthly" && frequency != "weekly" && frequency != "biweekly" && frequency != "fortnightly") {
        return "that pay schedule is not one Fenrow knows";
    }
    if (!schedule.anchor.empty() && !parseDate(schedule.anchor)) return "the payday date must be a real date";
    if (!schedule.adjust.empty() && schedule.adjust != "before-weekend") {
        return "that weekend rule is not one Fenrow knows";
    }
    return std::nullopt;
}

Result<void> writePaySchedule(Connection& db, const PaydaySettings& schedule) {
    if (auto problem = payScheduleProblem(schedule)) return fail(*problem);
    auto transaction = Transaction::begin(db);
    if (!transaction) return fail(transaction.error());
    const std::pair<const char*, std::string> writes[] = {
        {"payday_frequency", schedule.frequency},
        {"payday_day1", std::to_string(schedule.day1)},
        {"payday_day2", std::to_string(schedule.day2)},
        {"payday_anchor", schedule.anchor},
        {"payday_adjust", schedule.adjust},
    };
    for (const auto& [key, value] : writes) {
        // Returning early destroys the transaction, whose destructor rolls back, so no payday key
        // is left half-written.
        if (auto written = writeSetting(db, key, value); !written) return written;
    }
    return transaction->commit();
}

ToolSettings readToolSettings(Connection& db) {
    ToolSettings tools;
    // Any stored value other than "1", or an absent row, reads as false.
    for (const auto& tool : kToolKeys) tools.*tool.member = readFlag(db, tool.key);
    return tools;
}

void writeToolSettings(Connection& db, const ToolSettings& tools) {
    // There is no transaction here, so a failure midway leaves the earlier keys updated and the
    // later ones unchanged.
    for (const auto& tool : kToolKeys) (void)writeSetting(db, tool.key, tools.*tool.member ? "1" : "0");
}

std::string readCurrency(Connection& db) {
    auto code = readSetting(db, "currency");
    // A stored empty string also falls back to "USD".
    return code && !code->empty() ? *code : "USD";
}

}  // namespace fenrow
