// Column-by-column reading with a note of the first unfit value.
#include "records/statements.hpp"

#include <charconv>
#include <limits>
#include <system_error>

#include <fmt/format.h>

namespace fenrow {
namespace {

// The whole text must parse. "12" passes, but "12.0", " 12", "+12", "" and values outside int64
// fail.
bool wholeText(const std::string& text, std::int64_t& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} && end == text.data() + text.size();
}

// Requires the whole text to be used. An out-of-range value like "1e400" passes, while "" and
// "1.5x" fail.
bool numberText(const std::string& text) {
    double ignored = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ignored);
    // Out-of-range text still names a number; SQLite reads it as ±Inf.
    return (ec == std::errc{} || ec == std::errc::result_out_of_range) && end == text.data() + text.size() &&
           !text.empty();
}

}  // namespace

// Keeps only the first problem of the row, and later ones are dropped.
void RowReader::note(std::string_view name, std::string_view what) {
    if (!problem_) problem_ = fmt::format("column {}: {}", name, what);
}

// The column advances even on NULL, so later reads stay aligned. The text is returned in either
// case.
std::string RowReader::text(std::string_view name) {
    const int column = column_++;
    if (row_.isNull(column)) note(name, "NULL where text belongs");
    return row_.text(column);
}

// A NULL gives 0. Otherwise the value is returned even when its text is noted as unfit.
double RowReader::number(std::string_view name) {
    const int column = column_++;
    if (row_.isNull(column)) {
        note(name, "NULL where a number belongs");
        return 0;
    }
    // Read the value before its text form, so the exact double is kept.
    const double value = row_.real(column);
    const std::string text = row_.text(column);
    if (!numberText(text)) note(name, fmt::format("{:?} is not a number", text));
    return value;
}

// Judges the text form, so a value whose text has a fraction or exponent is refused. It returns
// nullopt after noting why.
std::optional<std::int64_t> RowReader::integer(std::string_view name) {
    const int column = column_++;
    if (row_.isNull(column)) {
        note(name, "NULL where a whole number belongs");
        return std::nullopt;
    }
    const std::string text = row_.text(column);
    std::int64_t value = 0;
    if (!wholeText(text, value)) {
        note(name, fmt::format("{:?} is not a whole number", text));
        return std::nullopt;
    }
    return value;
}

// For example, 3000000000 is noted as out of range and read as 0. A NULL or unreadable value also
// gives 0, already noted by integer.
int RowReader::whole(std::string_view name) {
    auto value = integer(name);
    if (!value) return 0;
    if (*value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) {
        note(name, fmt::format("{} is out of range", *value));
        return 0;
    }
    return static_cast<int>(*value);
}

// NULL or unreadable values read as false, and integer has already noted the problem. Any other
// nonzero is true.
bool RowReader::flag(std::string_view name) { return integer(name).value_or(0) != 0; }

}  // namespace fenrow
