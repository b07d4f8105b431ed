/*
 * Runs a fixed list of id-bound statements inside one transaction. Any failure, whether at begin,
 * at a step or at commit, is logged under its label and gives false. An early return skips the
 * commit.
 */
#include "negotiations/labelled_steps.hpp"

#include "records/statements.hpp"
#include "util/log.hpp"

namespace fenrow {

bool runLabelledSteps(Connection& db, std::span<const LabelledStep> steps, const std::string& id,
                      const char* beginLabel, const char* commitLabel) {
    auto transaction = Transaction::begin(db);
    if (!transaction) {
        logf("{}: {}", beginLabel, transaction.error());
        return false;
    }
    for (const auto& step : steps) {
        if (auto done = runStatement(db, step.sql, id); !done) {
            logf("{}: {}", step.label, done.error());
            return false;
        }
    }
    if (auto committed = transaction->commit(); !committed) {
        logf("{}: {}", commitLabel, committed.error());
        return false;
    }
    return true;
}

}  // namespace fenrow
