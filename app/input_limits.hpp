// The sizes past which the backend refuses a value from the page rather than
// store it: a runaway or hostile caller must not fill the database or make
// every later answer huge. Each check answers an error the page can show.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "util/result.hpp"

namespace fenrow {

inline constexpr std::size_t maxNameCharacters = 1000;
inline constexpr std::size_t maxTagNameCharacters = 32;
inline constexpr std::size_t maxFreeTextBytes = 1024 * 1024;
// Identifiers, dates, vocabulary words, colours: texts with no reason to be long.
inline constexpr std::size_t maxShortTextCharacters = 100;
// A media type with its parameters.
inline constexpr std::size_t maxMediaTypeCharacters = 255;
// Far beyond any household's money, yet exactly representable, so sums of
// many such amounts stay meaningful.
inline constexpr double maxAmountSize = 1e12;

// A record's, plan item's or collector's name: at most limit characters (not bytes).
Result<void> checkName(std::string_view name, std::size_t limit = maxNameCharacters);

// Any other single-line text: at most limit characters. label names it in the error.
Result<void> checkText(std::string_view label, std::string_view text, std::size_t limit = maxShortTextCharacters);

// A note, address or letter body: at most 1 MiB. label names it in the error.
Result<void> checkFreeText(std::string_view label, std::string_view text);

// A money figure (or rate): finite and at most 10^12 either side of zero.
Result<void> checkAmount(std::string_view label, double value);

// A date a record's cycle is counted from: empty, or a real YYYY-MM-DD day.
Result<void> checkAnchorDate(std::string_view date);

// A day that may be left empty: empty, or a real YYYY-MM-DD day; otherwise
// "the {label} must be a real day written as YYYY-MM-DD".
Result<void> checkOptionalDay(std::string_view label, std::string_view date);

// The first failed check, or success when all passed.
Result<void> firstProblem(std::initializer_list<Result<void>> checks);

}  // namespace fenrow
