/*
 * Each function keeps a stored value when it is an exact member of its own fixed set and otherwise
 * gives that set's default, which is also its first-listed member; all of them share one lookup.
 */
#include "negotiations/vocabulary.hpp"

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace fenrow {
namespace {

// A linear search with exact string equality, so "Open", "open " and an empty value all come back
// as the fallback.
std::string memberOr(const std::string& value, std::initializer_list<std::string_view> set, const char* fallback) {
    return std::find(set.begin(), set.end(), value) != set.end() ? value : std::string(fallback);
}

}  // namespace

std::string negotiationStatusOrOpen(const std::string& status) {
    return memberOr(status, {"open", "disputed", "negotiating", "agreed", "resolved", "closed"}, "open");
}

std::string entryDirectionOrThem(const std::string& direction) {
    return memberOr(direction, {"them", "us", "note"}, "them");
}

std::string entryChannelOrLetter(const std::string& channel) {
    return memberOr(channel, {"letter", "phone", "email", "portal", "text", "court"}, "letter");
}

std::string offerStatusOrOpen(const std::string& status) {
    return memberOr(status, {"open", "accepted", "declined", "countered", "expired"}, "open");
}

std::string sendChannelOrLetter(const std::string& channel) {
    return memberOr(channel, {"letter", "email", "portal", "text"}, "letter");
}

}  // namespace fenrow
