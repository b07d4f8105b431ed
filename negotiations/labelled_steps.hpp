// Deletions that run a fixed list of statements over one id in a single
// transaction, each statement with its own label for the log.
#pragma once

#include <span>
#include <string>

#include "store/sqlite.hpp"

namespace fenrow {

struct LabelledStep {
    const char* sql;    // one "?" parameter: the id
    const char* label;  // logged as "<label>: <error>" when the statement fails
};

// Runs every step with the id; on the first failure logs it and rolls back
// everything. Begin and commit failures are logged under their own labels.
// True when committed.
bool runLabelledSteps(Connection& db, std::span<const LabelledStep> steps, const std::string& id,
                      const char* beginLabel, const char* commitLabel);

}  // namespace fenrow
