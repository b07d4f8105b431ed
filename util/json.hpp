// JSON for records exchanged with the page. Keys keep the order in which the
// record lists its members; reading a record is lenient about absent members
// (they keep their defaults) but refuses members of the wrong type.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

namespace fenrow {

using Json = nlohmann::ordered_json;

// How a JSON value fits a whole-number type T.
enum class WholeNumberFit { Fits, NotANumber, NotWhole, OutOfRange };

// Reads a whole number of type T without casting a value outside T, which
// would be undefined for a double and wrap around for an integer. JSON has
// one number type, so a float holding a whole value in range fits.
template <class T>
WholeNumberFit readWholeNumber(const Json& value, T& into) {
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
    if (value.is_number_float()) {
        const double number = value.template get<double>();
        if (!std::isfinite(number) || number != std::trunc(number)) return WholeNumberFit::NotWhole;
        const double end = std::ldexp(1.0, std::numeric_limits<T>::digits);  // first value past T's maximum
        const double start = std::is_signed_v<T> ? -end : 0.0;
        if (number < start || number >= end) return WholeNumberFit::OutOfRange;
        into = static_cast<T>(number);
    } else if (value.is_number_unsigned()) {
        const auto number = value.template get<std::uint64_t>();
        if (!std::in_range<T>(number)) return WholeNumberFit::OutOfRange;
        into = static_cast<T>(number);
    } else if (value.is_number_integer()) {
        const auto number = value.template get<std::int64_t>();
        if (!std::in_range<T>(number)) return WholeNumberFit::OutOfRange;
        into = static_cast<T>(number);
    } else {
        return WholeNumberFit::NotANumber;
    }
    return WholeNumberFit::Fits;
}

// A whole number of type T read by readWholeNumber; a number that does not fit
// is refused with std::out_of_range, anything else throws as nlohmann's get does.
template <class T>
T wholeNumberOf(const Json& value, const std::string& name) {
    T number{};
    switch (readWholeNumber(value, number)) {
        case WholeNumberFit::Fits: return number;
        case WholeNumberFit::NotANumber: return value.template get<T>();
        case WholeNumberFit::NotWhole:
        case WholeNumberFit::OutOfRange: break;
    }
    throw std::out_of_range(name + " must be a whole number in range");
}

// Reads one member of a record: absent, it keeps the fallback. Whole-number
// members follow wholeNumberOf.
template <class T>
void readRecordMember(const Json& record, const char* key, T& member, const T& fallback) {
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        auto found = record.is_object() ? record.find(key) : record.end();
        if (found != record.end() && found->is_number()) {
            member = wholeNumberOf<T>(*found, key);
            return;
        }
    }
    member = record.value(key, fallback);
}

}  // namespace fenrow

#define FENROW_JSON_FROM(member) \
    ::fenrow::readRecordMember(nlohmann_json_j, #member, nlohmann_json_t.member, nlohmann_json_default_obj.member);

// Defines to_json and from_json for a plain record, in the record's namespace,
// and appendJsonRecord, which writes the same text as to_json without a tree.
#define FENROW_JSON_RECORD(Type, ...)                                                             \
    inline void to_json(nlohmann::ordered_json& nlohmann_json_j, const Type& nlohmann_json_t) {   \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))                   \
    }                                                                                             \
    inline void from_json(const nlohmann::ordered_json& nlohmann_json_j, Type& nlohmann_json_t) { \
        const Type nlohmann_json_default_obj{};                                                   \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(FENROW_JSON_FROM, __VA_ARGS__))                   \
    }                                                                                             \
    inline void appendJsonRecord(std::string& out, const Type& value) {                           \
        out += '{';                                                                               \
        bool first = true;                                                                        \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(FENROW_JSON_APPEND, __VA_ARGS__))                 \
        out += '}';                                                                               \
    }

#include "util/json_writer.hpp"  // FENROW_JSON_APPEND and what it calls
