// App's check-writer operations. None reports an error to the page: a
// failure is logged and the operation answers what it can (the re-read list
// or settings, the defaults, or false). Without an open database the getters
// answer defaults and nothing is stored; the signature does not depend on one.
#include "app/app.hpp"
#include "app/signature_file.hpp"
#include "util/log.hpp"

namespace fenrow {
namespace {

std::vector<Check> noChecks() { return {}; }

}  // namespace

CheckSettings App::GetCheckSettings() {
    return withDatabase([](Connection& db) { return readCheckSettings(db); }, [] { return CheckSettings{}; });
}

CheckSettings App::SaveCheckSettings(CheckSettings settings) {
    return withDatabase(
        [&](Connection& db) {
            writeCheckSettings(db, settings);
            return readCheckSettings(db);
        },
        [&] { return settings; });
}

CheckLayout App::GetCheckLayout() {
    return withDatabase([](Connection& db) { return readCheckLayout(db); }, [] { return defaultCheckLayout(); });
}

CheckLayout App::SaveCheckLayout(CheckLayout layout) {
    return withDatabase(
        [&](Connection& db) {
            if (auto written = writeCheckLayout(db, layout); !written) {
                logf("SaveCheckLayout: {}", written.error());
                return layout;
            }
            return readCheckLayout(db);
        },
        [&] { return layout; });
}

std::string App::GetSignature() { return readSignature(); }

bool App::SaveSignature(std::string dataUrl) { return saveSignature(dataUrl); }

bool App::DeleteSignature() { return deleteSignature(); }

std::vector<Check> App::GetChecks() {
    return withDatabase([](Connection& db) { return readChecks(db); }, noChecks);
}

std::vector<Check> App::SaveCheck(int checkNumber, std::string date, std::string payTo, std::string payeeAddress,
                                  double amount, std::string memo) {
    return withDatabase(
        [&](Connection& db) {
            CheckFields fields{date, payTo, payeeAddress, amount, memo};
            if (auto saved = insertCheck(db, checkNumber, fields, Clock::now()); !saved) {
                logf("SaveCheck: {}", saved.error());
            }
            // The next number follows the check just saved, even a lower one
            // or one whose row could not be written.
            writeNextCheckNumber(db, std::int64_t{checkNumber} + 1);
            return readChecks(db);
        },
        noChecks);
}

std::vector<Check> App::UpdateCheck(std::string id, std::string date, std::string payTo, std::string payeeAddress,
                                    double amount, std::string memo) {
    return withDatabase(
        [&](Connection& db) {
            if (auto updated = updateCheck(db, id, {date, payTo, payeeAddress, amount, memo}); !updated) {
                logf("UpdateCheck: {}", updated.error());
            }
            return readChecks(db);
        },
        noChecks);
}

std::vector<Check> App::DeleteCheck(std::string id) {
    return withDatabase(
        [&](Connection& db) {
            (void)deleteCheck(db, id);
            return readChecks(db);
        },
        noChecks);
}

}  // namespace fenrow
