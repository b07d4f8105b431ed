// Placing recurring sources into the periods of a plan.
#include "plan/placement.hpp"

#include <algorithm>
#include <optional>

#include <fmt/format.h>

namespace fenrow {

using namespace std::chrono;

namespace {

bool isWeekday(int day) { return day >= 1 && day <= 7; }

long long positiveModulo(long long value, long long divisor) { return ((value % divisor) + divisor) % divisor; }

// The first day on or after from that lies a whole number of steps from origin.
Date firstInCycle(Date from, Date origin, int step) {
    const long long offset = (sys_days{from} - sys_days{origin}).count();
    return addDays(from, static_cast<int>(positiveModulo(-offset, step)));
}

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
    void placeOnce(int index, std::optional<Date> date) {
        if (index < 0 || placed_[static_cast<std::size_t>(index)]) return;
        placed_[static_cast<std::size_t>(index)] = true;
        found_.push_back(Occurrence{index, date});
    }

    void place(int index, std::optional<Date> date) { found_.push_back(Occurrence{index, date}); }

    // An occurrence on every day of the plan that lies a whole number of
    // steps from origin, dated or not.
    std::vector<Occurrence> placeCycle(Date origin, int step, bool dated) {
        for (std::size_t i = 0; i < dates_.size(); ++i) {
            if (!dates_[i]) continue;
            for (Date day = firstInCycle(dates_[i]->start, origin, step); day < dates_[i]->end;
                 day = addDays(day, step)) {
                place(static_cast<int>(i), dated ? std::optional(day) : std::nullopt);
            }
        }
        return take();
    }

    std::optional<Date> firstStart() const {
        for (const auto& dates : dates_) {
            if (dates) return dates->start;
        }
        return std::nullopt;
    }

    std::vector<Occurrence> take() { return std::move(found_); }

private:
    std::vector<std::optional<PeriodDates>> dates_;
    std::vector<bool> placed_;
    std::vector<Occurrence> found_;
};

bool inQuarterCycle(year_month month, int dueMonth) {
    const int offset = static_cast<int>(static_cast<unsigned>(month.month())) - dueMonth;
    return ((offset % 3) + 3) % 3 == 0;
}

// Periods 0, step, 2 × step, …; dated on the weekday when the period has
// one, else on the period's first day.
std::vector<Occurrence> everyNthPeriod(Placement& plan, std::size_t step, int weekday) {
    for (std::size_t i = 0; i < plan.size(); i += step) {
        std::optional<Date> date;
        if (const auto& dates = plan.dates(i)) {
            date = dates->start;
            const Date day = addDays(dates->start, static_cast<int>(positiveModulo(weekday - weekdayNumber(dates->start), 7)));
            if (isWeekday(weekday) && day < dates->end) date = day;
        }
        plan.place(static_cast<int>(i), date);
    }
    return plan.take();
}

std::vector<Occurrence> placeWeekly(Placement& plan, int weekday) {
    const auto first = plan.firstStart();
    if (!first) return {};
    if (!isWeekday(weekday)) return plan.placeCycle(*first, 7, true);
    const Date origin = addDays(*first, static_cast<int>(positiveModulo(weekday - weekdayNumber(*first), 7)));
    return plan.placeCycle(origin, 7, true);
}

// Each calendar month is handled once, in the first period that has a day in
// it. The walk stops at the month of the period's last day: a period ending on
// the 1st does not reach into that month, so an undated bill for it waits for
// the period that does.
std::vector<Occurrence> placeByMonth(Placement& plan, int dueDay, std::optional<int> quarterDueMonth) {
    std::set<year_month> handled;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const auto& dates = plan.dates(i);
        if (!dates) continue;
        const Date lastDay = addDays(dates->end, -1);
        const year_month through = lastDay.year() / lastDay.month();
        for (year_month month = dates->start.year() / dates->start.month(); month <= through; month += months{1}) {
            if (!handled.insert(month).second) continue;
            if (quarterDueMonth && !inQuarterCycle(month, *quarterDueMonth)) continue;
            if (dueDay >= 1) {
                const Date date = dayInMonth(month, dueDay);
                plan.placeOnce(plan.indexOf(date), date);
            } else {
                // A bill without a day counts from the first day of its month the period holds.
                const Date monthFirst = month / day{1};
                plan.placeOnce(static_cast<int>(i), std::max(monthFirst, dates->start));
            }
        }
    }
    return plan.take();
}

std::vector<Occurrence> placeByYear(Placement& plan, int dueDay, int dueMonth) {
    std::set<year> handled;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const auto& dates = plan.dates(i);
        if (!dates) continue;
        for (year y = dates->start.year(); y <= dates->start.year() + years{1}; ++y) {
            if (!handled.insert(y).second) continue;
            const Date date = dayInMonth(y / month{static_cast<unsigned>(dueMonth)}, dueDay);
            plan.placeOnce(plan.indexOf(date), date);
        }
    }
    return plan.take();
}

// The months since the start of year 0, to count quarters across years.
int monthNumber(Date date) {
    return static_cast<int>(date.year()) * 12 + static_cast<int>(static_cast<unsigned>(date.month())) - 1;
}

std::vector<int> periodsOf(const std::vector<Occurrence>& occurrences) {
    std::vector<int> indexes;
    indexes.reserve(occurrences.size());
    for (const Occurrence& occurrence : occurrences) indexes.push_back(occurrence.period);
    return indexes;
}

template <class Record>
ItemSchedule recordSchedule(const Record& record) {
    ItemSchedule schedule{record.recurrence, record.dueDay, record.dueMonth, std::nullopt};
    if (record.recurrence == "biweekly") schedule.anchor = parseDate(record.anchorDate);
    return schedule;
}

}  // namespace

ItemSchedule scheduleOf(const Expense& record) { return recordSchedule(record); }
ItemSchedule scheduleOf(const Income& record) { return recordSchedule(record); }

std::vector<Occurrence> assignOccurrences(const ItemSchedule& schedule, const std::vector<StoredPeriod>& periods) {
    const std::string_view recurrence = schedule.recurrence;
    Placement plan(periods);
    if (recurrence == "daily") return everyNthPeriod(plan, 1, 0);
    if (recurrence == "weekly") return placeWeekly(plan, schedule.dueDay);
    if (recurrence == "biweekly") {
        if (schedule.anchor) return plan.placeCycle(*schedule.anchor, 14, true);
        return everyNthPeriod(plan, 2, schedule.dueDay);
    }
    if (recurrence == "monthly") return placeByMonth(plan, schedule.dueDay, std::nullopt);
    const int dueDay = schedule.dueDay, dueMonth = schedule.dueMonth;
    if (recurrence == "quarterly" && dueMonth >= 1 && dueMonth <= 12 && dueDay >= 1) {
        return placeByMonth(plan, dueDay, dueMonth);
    }
    if (recurrence == "yearly" && dueMonth >= 1 && dueMonth <= 12 && dueDay >= 1) {
        return placeByYear(plan, dueDay, dueMonth);
    }
    return {};
}

std::vector<int> assignPeriods(std::string_view recurrence, int dueDay, int dueMonth,
                               const std::vector<StoredPeriod>& periods) {
    return periodsOf(assignOccurrences(ItemSchedule{recurrence, dueDay, dueMonth, std::nullopt}, periods));
}

std::vector<Occurrence> sourceOccurrences(const std::vector<StoredPeriod>& periods, const PlanSource& source) {
    std::vector<Occurrence> occurrences = assignOccurrences(scheduleOf(source), periods);
    if (source.maxOccurrences > 0 && static_cast<std::size_t>(source.maxOccurrences) < occurrences.size()) {
        occurrences.resize(static_cast<std::size_t>(source.maxOccurrences));
    }
    return occurrences;
}

std::vector<int> sourcePeriods(const std::vector<StoredPeriod>& periods, const PlanSource& source) {
    return periodsOf(sourceOccurrences(periods, source));
}

std::string occurrenceKey(std::string_view recurrence, int dueMonth, Date date) {
    const int year = static_cast<int>(date.year());
    const auto month = static_cast<unsigned>(date.month());
    if (recurrence == "monthly") return fmt::format("{:04}-{:02}", year, month);
    if (recurrence == "yearly") return fmt::format("{:04}", year);
    if (recurrence == "quarterly") {
        // The quarter of the bill's own cycle: the three months from a month of dueMonth's cycle.
        const int cycleStart = monthNumber(date) - static_cast<int>(positiveModulo(monthNumber(date) - (dueMonth - 1), 3));
        return fmt::format("{:04}-{:02}q", cycleStart / 12, cycleStart % 12 + 1);
    }
    return formatDate(date);
}

Date countsOn(Date dueOn, const PeriodDates& period) { return period.contains(dueOn) ? dueOn : period.start; }

int periodDays(const StoredPeriod& period) {
    auto dates = periodDates(period);
    return dates ? static_cast<int>((sys_days{dates->end} - sys_days{dates->start}).count()) : 0;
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
