/*
 * Checks values from the page against the limits in input_limits.hpp; each check answers success
 * or a failure whose sentence names the value. firstProblem reports the first failure among
 * several.
 */
#include "app/input_limits.hpp"

#include "util/timestamp.hpp"

#include <cmath>

#include <fmt/format.h>

namespace fenrow {
namespace {

// UTF-8 continuation bytes do not start a character.
std::size_t characterCount(std::string_view text) {
    // Counts every byte that is not of the form 10xxxxxx: "é" is C3 A9, one character, so "aé"
    // counts 2.
    std::size_t count = 0;
    for (unsigned char byte : text) count += (byte & 0xC0) != 0x80;
    return count;
}

}  // namespace

Result<void> checkName(std::string_view name, std::size_t limit) {
    if (characterCount(name) > limit) return fail(fmt::format("the name is longer than {} characters", limit));
    return {};
}

Result<void> checkText(std::string_view label, std::string_view text, std::size_t limit) {
    if (characterCount(text) > limit) return fail(fmt::format("the {} is longer than {} characters", label, limit));
    return {};
}

Result<void> checkFreeText(std::string_view label, std::string_view text) {
    // Measured in bytes, not characters, so 1 MiB of multi-byte text holds fewer characters.
    if (text.size() > maxFreeTextBytes) return fail(fmt::format("the {} is longer than 1 MiB", label));
    return {};
}

Result<void> checkAmount(std::string_view label, double value) {
    // NaN and the infinities fail isfinite; fabs applies the bound to both signs, so -1e12 passes
    // and -1.5e12 fails.
    if (!std::isfinite(value) || std::fabs(value) > maxAmountSize) {
        return fail(fmt::format("the {} must lie between -1,000,000,000,000 and 1,000,000,000,000", label));
    }
    return {};
}

// Every check in the list has already run when the list is built; this only chooses which result
// to report, in the order given.
Result<void> firstProblem(std::initializer_list<Result<void>> checks) {
    for (const auto& check : checks) {
        if (!check) return check;
    }
    return {};
}

Result<void> checkAnchorDate(std::string_view date) { return checkOptionalDay("date", date); }

Result<void> checkOptionalDay(std::string_view label, std::string_view date) {
    // An empty day passes; any other text must be accepted by parseDate.
    if (date.empty() || parseDate(date)) return {};
    return fail(fmt::format("the {} must be a real day written as YYYY-MM-DD", label));
}

}  // namespace fenrow
