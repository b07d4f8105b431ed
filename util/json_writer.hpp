// Writes an answer's JSON text straight from the values, without building a
// JSON tree first: a list of a thousand records would otherwise become a
// thousand ordered objects, each member a copied key and a copied value, only
// to be printed and thrown away. The text is the one nlohmann-json prints for
// the same value (records keep their members' order, numbers print alike,
// strings escape alike), and anything this writer does not know is printed
// by nlohmann-json itself.
#pragma once

#include <array>
#include <cmath>
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "util/json.hpp"

namespace fenrow {

// A string as a JSON text. ASCII is escaped here; a text with other bytes
// goes through nlohmann-json, which also refuses invalid UTF-8 as before.
inline void appendJsonString(std::string& out, std::string_view text) {
    for (unsigned char c : text) {
        if (c >= 0x80) {
            out += Json(text).dump();
            return;
        }
    }
    out += '"';
    std::size_t plain = 0;  // start of the run not yet copied
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text, plain, i - plain);
        plain = i + 1;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: fmt::format_to(std::back_inserter(out), "\\u{:04x}", c);
        }
    }
    out.append(text, plain);
    out += '"';
}

// A double as nlohmann-json prints it: the shortest text that reads back the
// same, with ".0" on whole numbers; null for NaN and the infinities.
inline void appendJsonNumber(std::string& out, double number) {
    if (!std::isfinite(number)) {
        out += "null";
        return;
    }
    std::array<char, 64> buffer{};
    char* end = nlohmann::detail::to_chars(buffer.data(), buffer.data() + buffer.size(), number);
    out.append(buffer.data(), end);
}

template <class T>
void appendJson(std::string& out, const T& value);

// A record member: its key, then its value; a comma before all but the first.
template <class T>
void appendJsonMember(std::string& out, bool& first, std::string_view key, const T& value) {
    if (!first) out += ',';
    first = false;
    out += '"';
    out += key;  // a C++ member name: nothing to escape
    out += "\":";
    appendJson(out, value);
}

namespace json_writer_detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

// Records declared with FENROW_JSON_RECORD write themselves (found by ADL).
template <class T>
concept WritesItself = requires(std::string& out, const T& value) { appendJsonRecord(out, value); };

}  // namespace json_writer_detail

template <class T>
void appendJson(std::string& out, const T& value) {
    if constexpr (json_writer_detail::WritesItself<T>) {
        appendJsonRecord(out, value);
    } else if constexpr (std::is_same_v<T, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (std::is_integral_v<T>) {
        fmt::format_int text(value);
        out.append(text.data(), text.size());
    } else if constexpr (std::is_same_v<T, double>) {
        appendJsonNumber(out, value);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view> && !std::is_same_v<T, Json>) {
        appendJsonString(out, std::string_view(value));
    } else if constexpr (json_writer_detail::IsVector<T>::value) {
        out += '[';
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i > 0) out += ',';
            appendJson(out, value[i]);
        }
        out += ']';
    } else {
        out += Json(value).dump();
    }
}

// The JSON text of a value, as Json(value).dump() would print it.
template <class T>
std::string jsonText(const T& value) {
    std::string out;
    appendJson(out, value);
    return out;
}

}  // namespace fenrow

#define FENROW_JSON_APPEND(member) ::fenrow::appendJsonMember(out, first, #member, value.member);
