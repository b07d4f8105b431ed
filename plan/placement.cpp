// Placing recurring sources into the periods of a plan.
#include "plan/placement.hpp"

#include <optional>

namespace fenrow {

using namespace std::chrono;

namespace {

// The plan's periods with their dates parsed once, and the occurrences found so far.
class Placement {
public:
    explicit Placement(const std::vector<StoredPeriod>& periods) : placed_(periods.size(), false) {
        dates_.reserve(periods.size());
        for (const StoredPeriod& period : periods) dates_.push_back(periodDates(period));
    }

    std::size_t size() const { return dates_.size(); }
    const std::optional<PeriodDates>& dates(std::size_t index) const { return dates_[index]; }

    int indexOf(Date date) const {
        for (std::size_t i = 0; i < dates_.size(); ++i) {
            if (dates_[i] && dates_[i]->contains(date)) return static_cast<int>(i);
        }
        return -1;
    }

    // Records an occurrence in the period unless there is none or it already has one.
    void place(int index) {
        if (index < 0 || placed_[static_cast<std::size_t>(index)]) return;
        placed_[static_cast<std::size_t>(index)] = true;
        found_.push_back(index);
    }

    std::vector<int> take() { return std::move(found_); }

private:
    std::vector<std::optional<PeriodDates>> dates_;
    std::vector<bool> placed_;
    std::vector<int> found_;
};

bool inQuarterCycle(year_month month, int dueMonth) {
    const int offset = static_cast<int>(static_cast<unsigned>(month.month())) - dueMonth;
    return ((offset % 3) + 3) % 3 == 0;
}

std::vector<int> everyNthPeriod(std::size_t count, std::size_t step) {
    std::vector<int> indexes;
    for (std::size_t i = 0; i < count; i += step) indexes.push_back(static_cast<int>(i));
    return indexes;
}

// Each calendar month is handled once, in the first period that has a day in
// it. The walk stops at the month of the period's last day: a period ending on
// the 1st does not reach into that month, so an undated bill for it waits for
// the period that does.
std::vector<int> placeByMonth(Placement& plan, int dueDay, std::optional<int> quarterDueMonth) {
    std::set<year_month> handled;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const auto& dates = plan.dates(i);
        if (!dates) continue;
        const Date lastDay = addDays(dates->end, -1);
        const year_month through = lastDay.year() / lastDay.month();
        for (year_month month = dates->start.year() / dates->start.month(); month <= through; month += months{1}) {
            if (!handled.insert(month).second) continue;
            if (quarterDueMonth && !inQuarterCycle(month, *quarterDueMonth)) continue;
            plan.place(dueDay >= 1 ? plan.indexOf(dayInMonth(month, dueDay)) : static_cast<int>(i));
        }
    }
    return plan.take();
}

std::vector<int> placeByYear(Placement& plan, int dueDay, int dueMonth) {
    std::set<year> handled;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const auto& dates = plan.dates(i);
        if (!dates) continue;
        for (year y = dates->start.year(); y <= dates->start.year() + years{1}; ++y) {
            if (!handled.insert(y).second) continue;
            plan.place(plan.indexOf(dayInMonth(y / month{static_cast<unsigned>(dueMonth)}, dueDay)));
        }
    }
    return plan.take();
}

}  // namespace

std::vector<int> assignPeriods(std::string_view recurrence, int dueDay, int dueMonth,
                               const std::vector<StoredPeriod>& periods) {
    if (recurrence == "daily" || recurrence == "weekly") return everyNthPeriod(periods.size(), 1);
    if (recurrence == "biweekly") return everyNthPeriod(periods.size(), 2);
    Placement plan(periods);
    if (recurrence == "monthly") return placeByMonth(plan, dueDay, std::nullopt);
    if (recurrence == "quarterly" && dueMonth >= 1 && dueMonth <= 12 && dueDay >= 1) {
        return placeByMonth(plan, dueDay, dueMonth);
    }
    if (recurrence == "yearly" && dueMonth >= 1 && dueMonth <= 12 && dueDay >= 1) {
        return placeByYear(plan, dueDay, dueMonth);
    }
    return {};
}

std::vector<int> sourcePeriods(const std::vector<StoredPeriod>& periods, const PlanSource& source) {
    std::vector<int> indexes = assignPeriods(source.recurrence, source.dueDay, source.dueMonth, periods);
    if (source.maxOccurrences > 0 && static_cast<std::size_t>(source.maxOccurrences) < indexes.size()) {
        indexes.resize(static_cast<std::size_t>(source.maxOccurrences));
    }
    return indexes;
}

std::set<int> openPeriods(const std::vector<StoredPeriod>& periods, Clock::time_point now) {
    const Date today = localDate(now);
    std::set<int> open;
    for (std::size_t i = 0; i < periods.size(); ++i) {
        if (periods[i].hidden()) continue;
        auto end = parseDate(periods[i].end);
        if (end && *end > today) open.insert(static_cast<int>(i));
    }
    return open;
}

}  // namespace fenrow
