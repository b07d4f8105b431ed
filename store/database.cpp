#include "store/database.hpp"

namespace fenrow {

std::string Database::unsavedReason() const {
    const auto& failure = connection_.writeFailure();
    if (!failure) return "the change was not saved";
    if (failure->busy()) return "the database is in use by another program, so the change was not saved";
    return "the change was not saved: " + failure->message;
}

}  // namespace fenrow
