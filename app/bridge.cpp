/*
 * Checks and parses a page call's argument text before Bridge decodes it. refuseArgumentText scans
 * the raw text once for size, nesting and NUL bytes. parseTakingLongLastString handles a call
 * whose final argument is a long plain string by moving that string out of the text rather than
 * copying it. holdsNul then checks the parsed value for decoded NULs, and jsonTypeName names a
 * value's kind in refusal sentences.
 */
#include "app/bridge.hpp"

#include <algorithm>

namespace fenrow::bridge_detail {

std::optional<std::string> refuseArgumentText(std::string_view text, std::size_t limit) {
    if (text.size() > limit) {
        // Limits that are whole MiB are named in MiB: 1048576 reads "larger than 1 MiB", while
        // 1000 reads "larger than 1000 bytes".
        return limit % (1024 * 1024) == 0 ? fmt::format("the arguments are larger than {} MiB", limit / (1024 * 1024))
                                          : fmt::format("the arguments are larger than {} bytes", limit);
    }
    // Brackets inside strings are skipped by tracking the quote and whether the previous character
    // escaped it, so a text such as "[[[" adds no depth.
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
            // With maxArgumentDepth 64, the 65th unclosed opening bracket refuses the text.
            if (++depth > maxArgumentDepth) return fmt::format("the arguments are nested deeper than {} levels", maxArgumentDepth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::nullopt;
}

namespace {

// Shorter strings cost little to parse as usual.
constexpr std::size_t kLongString = 64 * 1024;
constexpr const char* kBlanks = " \t\r\n";

bool isPlainAscii(std::string_view text) {
    // Printable ASCII without quote or backslash holds no escape, so the characters between its
    // quotes are exactly its value.
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7e && c != '"' && c != '\\'; });
}

}  // namespace

Json parseTakingLongLastString(std::string& text) {
    const Json notTaken(Json::value_t::discarded);
    // Below kLongString (64 KiB) the text is left to the usual parse.
    if (text.size() < kLongString) return notTaken;
    const std::size_t first = text.find_first_not_of(kBlanks);
    const std::size_t end = text.find_last_not_of(kBlanks);
    // end is the final ']', close is the quote before it, and open is the quote before that;
    // anything else goes the usual way.
    if (first == std::string::npos || text[first] != '[' || text[end] != ']') return notTaken;
    const std::size_t close = text.find_last_not_of(kBlanks, end - 1);
    if (close <= first || text[close] != '"') return notTaken;
    const std::size_t open = text.rfind('"', close - 1);
    // A last string shorter than kLongString is also parsed as usual.
    if (open == std::string::npos || open <= first || close - open - 1 < kLongString) return notTaken;
    if (!isPlainAscii(std::string_view(text).substr(open + 1, close - open - 1))) return notTaken;

    // What stands before the string: the opening bracket, or the other
    // arguments and a comma, which are parsed as a list of their own.
    const std::size_t before = text.find_last_not_of(kBlanks, open - 1);
    Json arguments = Json::array();
    // The other arguments, with "]" added, are parsed as a list of their own; for [1, "…"] that is
    // [1], and the string is then appended.
    if (text[before] == ',') {
        const std::size_t previous = text.find_last_not_of(kBlanks, before - 1);
        // A comma right after '[' or after another comma is not valid JSON, so such text is
        // refused.
        if (text[previous] == '[' || text[previous] == ',') return notTaken;
        arguments = Json::parse(text.substr(0, before) + "]", nullptr, false);
        if (!arguments.is_array()) return notTaken;
    } else if (before != first) {
        return notTaken;
    }
    // Erasing from the closing quote first, then the prefix, leaves only the string's content in
    // text, which is then moved into the value.
    text.erase(close);
    text.erase(0, open + 1);
    arguments.push_back(Json(std::move(text)));
    text.clear();
    return arguments;
}

bool holdsNul(const Json& arguments) {
    // Recursion covers arrays and objects, including member names; numbers, booleans and null
    // cannot hold a NUL.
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
        // Any other type, such as discarded or binary, is called a value.
        default: return "value";
    }
}

}  // namespace fenrow::bridge_detail
