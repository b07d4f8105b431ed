// Timeline entries: cleaning what the page sends, saving an entry together
// with its added and removed attachments in one transaction, and deleting an
// entry. Both answer the whole refreshed negotiation tree; failures are logged.
#pragma once

#include <string>
#include <vector>

#include "negotiations/negotiation_types.hpp"
#include "store/sqlite.hpp"
#include "util/timestamp.hpp"

namespace fenrow {

// Trims the texts; an impossible date becomes today's; direction, channel and
// offer status fall back to their defaults; an entry without a positive offer
// carries no offer fields and one without a real deadline no deadline fields.
NegotiationEntry cleanNegotiationEntry(NegotiationEntry entry, Clock::time_point now);

// Stores the entry (a new one when its id is empty), removes the listed
// attachments of this entry and adds the new ones; an attachment that is empty
// or too large is skipped and logged while the rest is stored. Nothing is
// stored when the negotiation does not exist or any write fails.
std::vector<Negotiation> saveNegotiationEntry(Connection& db, const NegotiationEntry& entry,
                                              const std::vector<NewNegotiationAttachment>& added,
                                              const std::vector<std::string>& removedIds, Clock::time_point now);

// Deletes the entry with its attachments; letters that pointed to it keep
// their state but lose the link.
std::vector<Negotiation> deleteNegotiationEntry(Connection& db, const std::string& id, Clock::time_point now);

}  // namespace fenrow
