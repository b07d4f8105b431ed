// The sender's own details for the head of a letter. Until the user saves
// them once they are proposed from the check writer's account holder
// (name and address); after that they are only what the user saved.
#pragma once

#include "negotiations/negotiation_types.hpp"
#include "store/sqlite.hpp"

namespace fenrow {

LetterSender readLetterSender(Connection& db);

// Stores the four details (each write on its own, best effort), marks them
// saved and answers them as read back.
LetterSender saveLetterSender(Connection& db, const LetterSender& sender);

}  // namespace fenrow
