#include "app/bridge.hpp"

namespace fenrow::bridge_detail {

std::optional<std::string> refuseArgumentText(std::string_view text, std::size_t limit) {
    if (text.size() > limit) {
        return limit % (1024 * 1024) == 0 ? fmt::format("the arguments are larger than {} MiB", limit / (1024 * 1024))
                                          : fmt::format("the arguments are larger than {} bytes", limit);
    }
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (c == '\0') return "the arguments hold a NUL byte";
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxArgumentDepth) return fmt::format("the arguments are nested deeper than {} levels", maxArgumentDepth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::nullopt;
}

bool holdsNul(const Json& arguments) {
    if (arguments.is_string()) return arguments.get_ref<const std::string&>().find('\0') != std::string::npos;
    if (arguments.is_array()) {
        for (const auto& item : arguments) {
            if (holdsNul(item)) return true;
        }
    } else if (arguments.is_object()) {
        for (const auto& [key, value] : arguments.items()) {
            if (key.find('\0') != std::string::npos || holdsNul(value)) return true;
        }
    }
    return false;
}

const char* jsonTypeName(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return "number";
        case Json::value_t::string: return "string";
        case Json::value_t::array: return "array";
        case Json::value_t::object: return "object";
        default: return "value";
    }
}

}  // namespace fenrow::bridge_detail
