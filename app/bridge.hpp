// The generic binding between the page and App: every public operation is
// registered once by name, and a call arrives as the operation's name plus a
// JSON array of positional arguments. Arguments are decoded strictly into the
// parameter types (no silent defaults); results are encoded with each record's
// fixed key order. Nothing thrown inside an operation escapes a call.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "util/json.hpp"
#include "util/result.hpp"

namespace fenrow {

struct BridgeReply {
    enum class Kind {
        Ok,                // body is the result as JSON text
        Rejected,          // the operation answered with an error; body is its sentence
        UnknownOperation,  // body names the operation
        BadArguments,      // the body was not a fitting argument list; body explains
        Failed,            // the operation broke unexpectedly; body explains
    };
    Kind kind;
    std::string body;
};

namespace bridge_detail {

template <class T>
struct IsResult : std::false_type {};
template <class T>
struct IsResult<Result<T>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// How many of the parameters may be left off the end of a call: the optional
// ones that follow the last required one.
template <class... Args>
constexpr std::size_t trailingOptionalCount() {
    constexpr bool optional[] = {IsOptional<std::decay_t<Args>>::value..., false};
    std::size_t count = 0;
    for (std::size_t i = sizeof...(Args); i > 0 && optional[i - 1]; --i) ++count;
    return count;
}
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

const char* jsonTypeName(const Json& value);

// A parameter type that reads itself from JSON and, when it refuses a value,
// says why in a sentence of its own that names the field (see record_fields.hpp).
template <class T>
concept ReadsItself = requires(const Json& json) {
    { T::fromJson(json) } -> std::same_as<Result<T>>;
};

// "must be a string, got number" and the like.
inline Error mismatch(const char* expected, const Json& value) {
    return fail(fmt::format("{}, got {}", expected, jsonTypeName(value)));
}

// Decodes one argument into T; on mismatch, describes what was expected and what came.
// Texts are moved out of the parsed arguments: a package or file may be large.
template <class T>
Result<T> decode(Json& value) {
    if constexpr (ReadsItself<T>) {
        return T::fromJson(value);
    } else if constexpr (IsOptional<T>::value) {
        if (value.is_null()) return T{};
        auto inner = decode<typename T::value_type>(value);
        if (!inner) return fail(inner.error());
        return T{std::move(*inner)};
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!value.is_boolean()) return mismatch("must be a boolean", value);
        return value.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        // JavaScript has one number type: accept any number holding a whole value in range.
        T number{};
        switch (readWholeNumber(value, number)) {
            case WholeNumberFit::Fits: return number;
            case WholeNumberFit::NotWhole: return mismatch("must be a whole number", value);
            case WholeNumberFit::OutOfRange: return fail("is out of range");
            case WholeNumberFit::NotANumber: break;
        }
        return mismatch("must be an integer", value);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!value.is_number()) return mismatch("must be a number", value);
        return value.get<T>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!value.is_string()) return mismatch("must be a string", value);
        return std::move(value.get_ref<std::string&>());
    } else if constexpr (IsVector<T>::value) {
        // A missing list arrives from JavaScript as null; treat it as empty.
        if (value.is_null()) return T{};
        if (!value.is_array()) return mismatch("must be an array", value);
        T items;
        items.reserve(value.size());
        for (std::size_t i = 0; i < value.size(); ++i) {
            auto item = decode<typename T::value_type>(value[i]);
            if (!item) return fail(fmt::format("item {} {}", i, item.error()));
            items.push_back(std::move(*item));
        }
        return items;
    } else {
        // Records: must be objects; members are read by the record's own from_json.
        if (!value.is_object()) return mismatch("must be an object", value);
        try {
            return value.get<T>();
        } catch (const std::exception& error) {
            return fail(fmt::format("is not a valid record: {}", error.what()));
        }
    }
}

// Argument texts larger than this are refused unless an operation that
// carries files or packages is bound with a larger limit of its own.
inline constexpr std::size_t defaultArgumentLimit = 1024 * 1024;
// Deeper nesting than any call needs; refused before parsing, which would
// otherwise spend time and memory on a hostile text of brackets.
inline constexpr int maxArgumentDepth = 64;

// Why the argument text of a call is refused before parsing, or nothing: too
// large, nested too deep, or holding a NUL byte (JSON never has one, and the
// parser would stop there and ignore whatever followed).
std::optional<std::string> refuseArgumentText(std::string_view text, std::size_t limit);

// Arguments whose last one is a long string of plain ASCII (no escapes),
// as a file's or a package's Base64 is: parsed with that string taken over
// from the text's own memory, so the call holds the content once instead of
// as text, parser buffer and value. The text is then left empty. Any other
// text is left as it was and the answer is discarded (parse it as usual).
Json parseTakingLongLastString(std::string& text);

// True when a text or member name of the parsed arguments holds a NUL, as an
// escaped \u0000 decodes to: no text of ours has one, and C and the file
// system would end the text there.
bool holdsNul(const Json& arguments);

}  // namespace bridge_detail

template <class Owner>
class Bridge {
public:
    // Registers a member function under its operation name; its argument text
    // may be at most maxArgumentBytes long.
    template <class R, class... Args>
    void bind(std::string name, R (Owner::*method)(Args...),
              std::size_t maxArgumentBytes = bridge_detail::defaultArgumentLimit) {
        handlers_[name] = Handler{[name, method](Owner& owner, Json& arguments) {
                                      return invoke<R, std::decay_t<Args>...>(name, owner, method, arguments,
                                                                             std::index_sequence_for<Args...>{});
                                  },
                                  maxArgumentBytes};
    }

    // Decodes and runs one call. Never throws.
    BridgeReply call(Owner& owner, std::string_view name, std::string_view argumentsText) const {
        std::string ignored;
        return decodeAndRun(owner, name, argumentsText, ignored);
    }

    // The same for an argument text the caller hands over: it is let go once
    // parsed, so a large call does not hold its text and its values at once.
    BridgeReply callOwning(Owner& owner, std::string_view name, std::string&& argumentsText) const {
        std::string text = std::move(argumentsText);
        return decodeAndRun(owner, name, text, text);
    }

    // The most an operation's argument text may hold; the default for unknown ones.
    std::size_t argumentLimit(std::string_view name) const {
        auto found = handlers_.find(std::string(name));
        return found == handlers_.end() ? bridge_detail::defaultArgumentLimit : found->second.maxArgumentBytes;
    }

    std::size_t largestArgumentLimit() const {
        std::size_t largest = bridge_detail::defaultArgumentLimit;
        for (const auto& [name, handler] : handlers_) largest = std::max(largest, handler.maxArgumentBytes);
        return largest;
    }

    std::vector<std::string> names() const {
        std::vector<std::string> all;
        for (const auto& [name, handler] : handlers_) all.push_back(name);
        return all;
    }

private:
    struct Handler {
        std::function<BridgeReply(Owner&, Json&)> run;
        std::size_t maxArgumentBytes;
    };

    // argumentsText may be the text owned, which is released after parsing.
    BridgeReply decodeAndRun(Owner& owner, std::string_view name, std::string_view argumentsText,
                             std::string& owned) const {
        auto found = handlers_.find(std::string(name));
        if (found == handlers_.end()) {
            return {BridgeReply::Kind::UnknownOperation, fmt::format("unknown operation {:?}", std::string(name))};
        }
        if (auto refused = bridge_detail::refuseArgumentText(argumentsText, found->second.maxArgumentBytes)) {
            return {BridgeReply::Kind::BadArguments, fmt::format("{}: {}", name, *refused)};
        }
        Json arguments = bridge_detail::parseTakingLongLastString(owned);
        if (arguments.is_discarded()) {
            arguments = Json::parse(argumentsText.empty() ? std::string_view("[]") : argumentsText, nullptr, false);
        }
        std::string().swap(owned);
        if (arguments.is_discarded()) {
            return {BridgeReply::Kind::BadArguments, fmt::format("{}: arguments are not valid JSON", name)};
        }
        if (!arguments.is_array()) {
            return {BridgeReply::Kind::BadArguments, fmt::format("{}: arguments must be a JSON array", name)};
        }
        if (bridge_detail::holdsNul(arguments)) {
            return {BridgeReply::Kind::BadArguments, fmt::format("{}: the arguments hold a NUL character", name)};
        }
        try {
            return found->second.run(owner, arguments);
        } catch (const std::exception& error) {
            return {BridgeReply::Kind::Failed, fmt::format("{}: {}", name, error.what())};
        } catch (...) {
            return {BridgeReply::Kind::Failed, fmt::format("{}: unexpected failure", name)};
        }
    }

    template <class R, class... Args, class Method, std::size_t... Index>
    static BridgeReply invoke(const std::string& name, Owner& owner, Method method, Json& arguments,
                              std::index_sequence<Index...>) {
        constexpr std::size_t expected = sizeof...(Args);
        constexpr std::size_t required = expected - bridge_detail::trailingOptionalCount<Args...>();
        if (arguments.size() < required || arguments.size() > expected) {
            const std::string count = required == expected ? std::to_string(expected)
                                                           : fmt::format("{} to {}", required, expected);
            return {BridgeReply::Kind::BadArguments,
                    fmt::format("{}: expected {} argument{}, got {}", name, count, expected == 1 ? "" : "s",
                                arguments.size())};
        }
        // Optional arguments left off the end arrive as null.
        while (arguments.size() < expected) arguments.push_back(nullptr);
        std::tuple<Result<Args>...> decoded{bridge_detail::decode<Args>(arguments[Index])...};
        std::optional<BridgeReply> refused;
        (
            [&] {
                const auto& argument = std::get<Index>(decoded);
                if (refused || argument) return;
                // A field that names itself is refused like any value the
                // operation refuses; other arguments are told by position.
                if constexpr (bridge_detail::ReadsItself<std::tuple_element_t<Index, std::tuple<Args...>>>) {
                    refused = BridgeReply{BridgeReply::Kind::Rejected, argument.error()};
                } else {
                    refused = BridgeReply{BridgeReply::Kind::BadArguments,
                                          fmt::format("{}: argument {} {}", name, Index + 1, argument.error())};
                }
            }(),
            ...);
        if (refused) return *refused;
        arguments = Json();  // decoded: the parsed copy goes before the operation runs

        if constexpr (std::is_void_v<R>) {
            (owner.*method)(std::move(*std::get<Index>(decoded))...);
            return {BridgeReply::Kind::Ok, "null"};
        } else {
            R result = (owner.*method)(std::move(*std::get<Index>(decoded))...);
            if constexpr (bridge_detail::IsResult<R>::value) {
                if (!result) return {BridgeReply::Kind::Rejected, result.error()};
                if constexpr (std::is_same_v<R, Result<void>>) {
                    return {BridgeReply::Kind::Ok, "null"};
                } else {
                    return {BridgeReply::Kind::Ok, jsonText(result.value())};
                }
            } else {
                return {BridgeReply::Kind::Ok, jsonText(result)};
            }
        }
    }

    std::map<std::string, Handler> handlers_;
};

}  // namespace fenrow
