// JSON for records exchanged with the page. Keys keep the order in which the
// record lists its members; reading a record is lenient about absent members
// (they keep their defaults) but refuses members of the wrong type.
#pragma once

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace fenrow {

using Json = nlohmann::ordered_json;

// Reads one member of a record: absent, it keeps the fallback. A whole-number
// member given a number outside its type (1e300 for an int) is refused rather
// than cast, which would be undefined; JSON has one number type, so a float
// holding a whole value in range is still accepted.
template <class T>
void readRecordMember(const Json& record, const char* key, T& member, const T& fallback) {
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        auto found = record.is_object() ? record.find(key) : record.end();
        if (found != record.end() && found->is_number_float()) {
            const double value = found->template get<double>();
            const double end = std::ldexp(1.0, std::numeric_limits<T>::digits);  // first value past T's maximum
            const double start = std::is_signed_v<T> ? -end : 0.0;
            if (!std::isfinite(value) || value != std::trunc(value) || value < start || value >= end) {
                throw std::out_of_range(std::string(key) + " must be a whole number in range");
            }
            member = static_cast<T>(value);
            return;
        }
    }
    member = record.value(key, fallback);
}

}  // namespace fenrow

#define FENROW_JSON_FROM(member) \
    ::fenrow::readRecordMember(nlohmann_json_j, #member, nlohmann_json_t.member, nlohmann_json_default_obj.member);

// Defines to_json and from_json for a plain record, in the record's namespace.
#define FENROW_JSON_RECORD(Type, ...)                                                             \
    inline void to_json(nlohmann::ordered_json& nlohmann_json_j, const Type& nlohmann_json_t) {   \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))                   \
    }                                                                                             \
    inline void from_json(const nlohmann::ordered_json& nlohmann_json_j, Type& nlohmann_json_t) { \
        const Type nlohmann_json_default_obj{};                                                   \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(FENROW_JSON_FROM, __VA_ARGS__))                   \
    }
