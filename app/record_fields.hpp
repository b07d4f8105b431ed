// The whole-number members of the records as the page sends them to App's
// operations: days, months and counts of payments. Each type carries its
// field's name and range, so a value the page should never have sent is
// refused with a sentence that names the field ("the due day must lie
// between 1 and 31") rather than the position of an argument. 0 always
// stands for "not set". Values built in C++ are taken as they are.
#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "util/json.hpp"
#include "util/result.hpp"

namespace fenrow {

// A field's name as a template argument.
template <std::size_t N>
struct FieldLabel {
    constexpr FieldLabel(const char (&text)[N]) { std::copy_n(text, N, chars); }
    char chars[N];
};

template <FieldLabel Label, int Low, int High>
struct BoundedField {
    int value = 0;

    BoundedField() = default;
    BoundedField(int number) : value(number) {}
    operator int() const { return value; }

    // "the due day must lie between 1 and 31".
    static std::string refusal() { return fmt::format("the {} must lie between {} and {}", Label.chars, Low, High); }

    // "the due day must be a whole number": a text or a fraction is no day, even "12".
    static std::string notWhole() { return fmt::format("the {} must be a whole number", Label.chars); }

    // Read by the bridge: a whole number within the range, or 0; anything else is refused.
    static Result<BoundedField> fromJson(const Json& json) {
        int number = 0;
        switch (readWholeNumber(json, number)) {
            case WholeNumberFit::Fits: break;
            case WholeNumberFit::OutOfRange: return fail(refusal());
            case WholeNumberFit::NotWhole:
            case WholeNumberFit::NotANumber: return fail(notWhole());
        }
        if (number != 0 && (number < Low || number > High)) return fail(refusal());
        return BoundedField(number);
    }
};

// A day of the month, or a weekday (1 = Monday … 7 = Sunday) for weekly records.
using DueDay = BoundedField<"due day", 1, 31>;
using DueMonth = BoundedField<"due month", 1, 12>;
using StatementDay = BoundedField<"statement day", 1, 31>;
using AnnualFeeDay = BoundedField<"annual fee day", 1, 31>;
using AnnualFeeMonth = BoundedField<"annual fee month", 1, 12>;
using PaymentCount = BoundedField<"number of payments", 1, std::numeric_limits<int>::max()>;
using PaymentsMade = BoundedField<"number of payments made", 1, std::numeric_limits<int>::max()>;

}  // namespace fenrow
