// JSON for records exchanged with the page. Keys keep the order in which the
// record lists its members; reading a record is lenient about absent members
// (they keep their defaults) but refuses members of the wrong type.
#pragma once

#include <nlohmann/json.hpp>

namespace fenrow {

using Json = nlohmann::ordered_json;

}  // namespace fenrow

// Defines to_json and from_json for a plain record, in the record's namespace.
#define FENROW_JSON_RECORD(Type, ...)                                                                  \
    inline void to_json(nlohmann::ordered_json& nlohmann_json_j, const Type& nlohmann_json_t) {        \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))                        \
    }                                                                                                  \
    inline void from_json(const nlohmann::ordered_json& nlohmann_json_j, Type& nlohmann_json_t) {      \
        const Type nlohmann_json_default_obj{};                                                        \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_FROM_WITH_DEFAULT, __VA_ARGS__))         \
    }
