// The fixed vocabularies of the negotiation records. A value outside its set
// is replaced by the set's default, never refused: membership is exact
// (case-sensitive, untrimmed), as stored.
#pragma once

#include <string>

namespace fenrow {

std::string negotiationStatusOrOpen(const std::string& status);
std::string entryDirectionOrThem(const std::string& direction);
std::string entryChannelOrLetter(const std::string& channel);
std::string offerStatusOrOpen(const std::string& status);
std::string sendChannelOrLetter(const std::string& channel);

}  // namespace fenrow
