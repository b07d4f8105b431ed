// App's check-writer operations. Each change is one transaction: when a
// write fails (another program holding the database past the busy timeout)
// nothing is kept and the page is told; a refused value is logged and the
// operation answers what is stored. Without an open database the getters
// answer defaults and nothing is stored; the signature does not depend on one.
#include <limits>

#include "app/app.hpp"
#include "app/input_limits.hpp"
#include "app/signature_file.hpp"
#include "util/log.hpp"

namespace fenrow {
namespace {

std::vector<Check> noChecks() { return {}; }

Result<void> checkProblem(const std::string& payTo, const std::string& payeeAddress, double amount,
                          const std::string& memo) {
    return firstProblem({checkName(payTo), checkFreeText("address", payeeAddress), checkAmount("amount", amount),
                         checkFreeText("memo", memo)});
}

// The number after a saved check is stored as the next one, so the largest
// whole number is refused rather than stored as a next number that no longer
// reads back.
Result<void> checkNumberProblem(int checkNumber) {
    if (checkNumber == std::numeric_limits<int>::max()) {
        return fail(fmt::format("the check number must be at most {}", std::numeric_limits<int>::max() - 1));
    }
    return {};
}

}  // namespace

CheckSettings App::GetCheckSettings() {
    return withDatabase([](Connection& db) { return readCheckSettings(db); }, [] { return CheckSettings{}; });
}

Result<CheckSettings> App::SaveCheckSettings(CheckSettings settings) {
    return withChange(
        [&](Connection& db) {
            writeCheckSettings(db, settings);
            return readCheckSettings(db);
        },
        [&] { return settings; });
}

CheckLayout App::GetCheckLayout() {
    return withDatabase([](Connection& db) { return readCheckLayout(db); }, [] { return defaultCheckLayout(); });
}

Result<CheckLayout> App::SaveCheckLayout(CheckLayout layout) {
    return withChange(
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

Result<std::vector<Check>> App::GetChecks() {
    return withRead([](Connection& db) { return readChecks(db); }, noChecks);
}

Result<std::vector<Check>> App::SaveCheck(int checkNumber, std::string date, std::string payTo,
                                          std::string payeeAddress, double amount, std::string memo) {
    if (auto refused = firstProblem({checkNumberProblem(checkNumber), checkProblem(payTo, payeeAddress, amount, memo)});
        !refused) {
        return fail(refused.error());
    }
    return withChange(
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

Result<std::vector<Check>> App::UpdateCheck(std::string id, std::string date, std::string payTo,
                                            std::string payeeAddress, double amount, std::string memo) {
    if (auto refused = checkProblem(payTo, payeeAddress, amount, memo); !refused) return fail(refused.error());
    return withChange(
        [&](Connection& db) {
            if (auto updated = updateCheck(db, id, {date, payTo, payeeAddress, amount, memo}); !updated) {
                logf("UpdateCheck: {}", updated.error());
            }
            return readChecks(db);
        },
        noChecks);
}

Result<std::vector<Check>> App::DeleteCheck(std::string id) {
    return withChange(
        [&](Connection& db) {
            (void)deleteCheck(db, id);
            return readChecks(db);
        },
        noChecks);
}

}  // namespace fenrow
