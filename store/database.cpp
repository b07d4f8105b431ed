#include "store/database.hpp"

namespace fenrow {

std::string Database::unsavedReason() const {
    const auto& failure = connection_.writeFailure();
    if (!failure) return "the change was not saved";
    if (failure->busy()) return "the database is in use by another program, so the change was not saved";
    return "the change was not saved: " + failure->message;
}

std::string Database::unreadReason() const {
    const auto& failure = connection_.readFailure();
    if (!failure) return "it could not be read";
    if (failure->busy()) return "it is in use by another program";
    return failure->message;
}

}  // namespace fenrow
