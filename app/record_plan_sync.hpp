// Carrying a record operation's effect into the stored plan: the records of
// one kind are read before and after the change, and every record that was
// added, changed or removed is synchronised, so no operation needs to know
// which record it touched (an add learns its new id only from the list).
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "plan/record_sync.hpp"
#include "util/json.hpp"

namespace fenrow {

template <class Record>
std::optional<Record> findRecord(const std::vector<Record>& records, const std::string& id) {
    for (const Record& record : records) {
        if (record.id == id) return record;
    }
    return std::nullopt;
}

// Runs change between reading the list before and after it (read is the
// list's reader) and synchronises each record that differs; answers the list
// as it stands after the change.
template <class Read, class Change>
auto changeRecordsInPlan(Connection& db, Read&& read, Change&& change) {
    const auto before = read(db);
    change();
    auto after = read(db);
    std::set<std::string> ids;
    for (const auto& record : before) ids.insert(record.id);
    for (const auto& record : after) ids.insert(record.id);
    for (const std::string& id : ids) {
        const auto old = findRecord(before, id), now = findRecord(after, id);
        if (old && now && Json(*old) == Json(*now)) continue;
        syncRecordOnPlan(db, placementOf(old), placementOf(now));
    }
    return after;
}

}  // namespace fenrow
