/*
 * Both entry points start from one listing of the file's triggers and views in sqlite_schema.
 * Refusing fails on any entry found, or on an undo history that changeHistoryIsOurs rejects.
 * Removing drops each entry by its quoted name, then removes the change history.
 */
#include "store/foreign_schema.hpp"

#include <string>
#include <utility>
#include <vector>

#include "store/undo_steps.hpp"

namespace fenrow {
namespace {

// Every trigger and view of the file, as type and name.
Result<std::vector<std::pair<std::string, std::string>>> triggersAndViews(Connection& db) {
    auto query = db.prepare("SELECT type, name FROM sqlite_schema WHERE type IN ('trigger', 'view')");
    if (!query) return fail(query.error());
    std::vector<std::pair<std::string, std::string>> found;
    for (;;) {
        auto row = query->step();
        if (!row) return fail(row.error());
        // step answers false once the rows run out, so a file with no trigger or view gives an
        // empty list rather than an error.
        if (!*row) return found;
        found.emplace_back(query->text(0), query->text(1));
    }
}

}  // namespace

// Doubling an inner quote keeps the name whole: a"b becomes "a""b".
std::string quotedName(std::string_view name) {
    std::string quoted = "\"";
    for (char c : name) {
        quoted += c;
        if (c == '"') quoted += '"';
    }
    return quoted + '"';
}

Result<void> refuseForeignSchema(Connection& db) {
    auto found = triggersAndViews(db);
    if (!found) return fail("the file's schema cannot be read: " + found.error());
    // One trigger or view is enough to refuse the file; the sentence does not say which.
    if (!found->empty()) return fail("the file contains triggers or views, which Fenrow never makes");
    if (!changeHistoryIsOurs(db)) return fail("the file's undo history is not one Fenrow made");
    return {};
}

Result<void> removeForeignSchema(Connection& db) {
    auto found = triggersAndViews(db);
    if (!found) return fail(found.error());
    for (const auto& [type, name] : *found) {
        // Dropping a table drops its triggers too, so one may be gone already.
        const std::string kind = type == "view" ? "DROP VIEW IF EXISTS " : "DROP TRIGGER IF EXISTS ";
        if (auto dropped = db.exec(kind + quotedName(name)); !dropped) return dropped;
    }
    // Reached only when every drop succeeded: the first failed drop returns before the history is
    // touched.
    return removeChangeHistory(db);
}

}  // namespace fenrow
