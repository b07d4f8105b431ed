#include "store/settings.hpp"

#include <charconv>

namespace fenrow {
namespace {

struct ToolKey {
    const char* key;
    bool ToolSettings::*member;
};

constexpr ToolKey kToolKeys[] = {
    {"tool_checks_enabled", &ToolSettings::checks},
    {"tool_paydown_enabled", &ToolSettings::paydown},
    {"tool_hourlyrate_enabled", &ToolSettings::hourlyRate},
    {"tool_homeaffordability_enabled", &ToolSettings::homeAffordability},
    {"tool_negotiations_enabled", &ToolSettings::negotiations},
};

}  // namespace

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
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (ec != std::errc{} || end != text->data() + text->size()) return 0;
    return value;
}

PaydaySettings readPaydaySettings(Connection& db) {
    return PaydaySettings{readSetting(db, "payday_frequency").value_or(""), readIntSetting(db, "payday_day1"),
                          readIntSetting(db, "payday_day2")};
}

ToolSettings readToolSettings(Connection& db) {
    ToolSettings tools;
    for (const auto& tool : kToolKeys) tools.*tool.member = readFlag(db, tool.key);
    return tools;
}

void writeToolSettings(Connection& db, const ToolSettings& tools) {
    for (const auto& tool : kToolKeys) (void)writeSetting(db, tool.key, tools.*tool.member ? "1" : "0");
}

std::string readCurrency(Connection& db) {
    auto code = readSetting(db, "currency");
    return code && !code->empty() ? *code : "USD";
}

}  // namespace fenrow
