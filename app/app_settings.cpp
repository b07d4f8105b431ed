// App's general-settings operations: payday schedule, currency, tool
// switches, tag visibility and the dismissed statement alert.
#include "app/app.hpp"
#include "plan/periods.hpp"
#include "util/log.hpp"

namespace fenrow {

Result<PaydaySettings> App::GetPaydaySettings() {
    // Without a database this answers default-constructed PaydaySettings rather than an error.
    return withRead([](Connection& db) { return readPaydaySettings(db); }, [] { return PaydaySettings{}; });
}

Result<PaydaySettings> App::SavePaydaySettings(std::string frequency, int day1, int day2) {
    return withChange(
        [&](Connection& db) {
            // Each setting is stored as text, with the days turned into decimal strings, so day1 =
            // 15 is written as "15".
            const std::pair<const char*, std::string> writes[] = {
                {"payday_frequency", frequency},
                {"payday_day1", std::to_string(day1)},
                {"payday_day2", std::to_string(day2)},
            };
            for (const auto& [key, value] : writes) {
                // A failed write is only logged and the loop goes on, so one bad key neither stops
                // the others nor reaches the page.
                if (auto written = writeSetting(db, key, value); !written) {
                    logf("SavePaydaySettings {}: {}", key, written.error());
                }
            }
            // Reading back makes the answer show what the database now holds, not what was asked
            // for.
            return readPaydaySettings(db);
        },
        [] { return PaydaySettings{}; });
}

Result<PaydaySettings> App::SavePaySchedule(PaydaySettings settings) {
    // Unlike SavePaydaySettings, this checks the schedule before any write and turns a failed
    // write into an error the page shows.
    if (auto problem = payScheduleProblem(settings)) return fail(*problem);
    return withChange(
        [&](Connection& db) -> Result<PaydaySettings> {
            if (auto written = writePaySchedule(db, settings); !written) {
                logf("SavePaySchedule: {}", written.error());
                return fail(written.error());
            }
            return readPaydaySettings(db);
        },
        [] { return PaydaySettings{}; });
}

Result<std::vector<std::string>> App::PreviewPaySchedule(PaydaySettings settings) {
    // Preview writes nothing: it refuses the same schedules SavePaySchedule refuses.
    if (auto problem = payScheduleProblem(settings)) return fail(*problem);
    std::vector<std::string> paydays;
    // The three paydays are counted from today's local date, read from the clock once.
    for (Date payday : upcomingPaydays(settings, localDate(Clock::now()), 3)) paydays.push_back(formatDate(payday));
    return paydays;
}

std::string App::GetCurrency() {
    // Without a database the currency reads as USD.
    return withDatabase([](Connection& db) { return readCurrency(db); }, [] { return std::string("USD"); });
}

Result<std::string> App::SetCurrency(std::string code) {
    // An empty code is stored and answered as USD.
    if (code.empty()) code = "USD";
    return withChange(
        [&](Connection& db) {
            // A failed write is only logged; the answer is the code either way.
            if (auto written = writeSetting(db, "currency", code); !written) {
                logf("SetCurrency: {}", written.error());
            }
            return code;
        },
        [&] { return code; });
}

ToolSettings App::GetToolSettings() {
    return withDatabase([](Connection& db) { return readToolSettings(db); }, [] { return ToolSettings{}; });
}

Result<ToolSettings> App::SaveToolSettings(bool checks, bool paydown, bool hourlyRate, bool homeAffordability,
                                   bool negotiations) {
    ToolSettings wanted{checks, paydown, hourlyRate, homeAffordability, negotiations};
    return withChange(
        [&](Connection& db) {
            // The write's outcome is not inspected; the answer comes from reading the switches
            // back afterwards.
            writeToolSettings(db, wanted);
            return readToolSettings(db);
        },
        [&] { return wanted; });
}

bool App::GetTagVisibility() {
    return withDatabase([](Connection& db) { return readFlag(db, "show_tags"); }, [] { return false; });
}

Result<bool> App::SetTagVisibility(bool show) {
    return withChange(
        [&](Connection& db) {
            (void)writeSetting(db, "show_tags", show ? "1" : "0");
            // The flag is stored as "1" or "0", and the answer is read back from the database
            // rather than taken from show.
            return readFlag(db, "show_tags");
        },
        [&] { return show; });
}

std::string App::GetStatementDismissed() {
    // A missing setting reads as an empty signature.
    return withDatabase([](Connection& db) { return readSetting(db, "stmt_dismissed").value_or(""); },
                        [] { return std::string(); });
}

Result<std::string> App::SetStatementDismissed(std::string signature) {
    return withChange(
        [&](Connection& db) {
            // As with the currency, a failed write is only logged and the signature is answered as
            // given.
            if (auto written = writeSetting(db, "stmt_dismissed", signature); !written) {
                logf("SetStatementDismissed: {}", written.error());
            }
            return signature;
        },
        [&] { return signature; });
}

}  // namespace fenrow
