// The check writer's account holder and bank details with the next check
// number, each kept under its own key of the settings table.
#pragma once

#include <cstdint>
#include <string>

#include "store/sqlite.hpp"
#include "util/json.hpp"

namespace fenrow {

inline constexpr int kFirstCheckNumber = 1001;

struct CheckSettings {
    std::string accountName;
    std::string accountAddress;
    std::string accountCity;
    std::string accountState;
    std::string accountZip;
    std::string bankName;
    std::string routingNumber;  // as typed: length and digits are never checked
    std::string accountNumber;
    int nextNumber = kFirstCheckNumber;
};
FENROW_JSON_RECORD(CheckSettings, accountName, accountAddress, accountCity, accountState, accountZip, bankName,
                   routingNumber, accountNumber, nextNumber)

// Absent keys keep their defaults; a next number that is not a decimal integer reads as 1001.
CheckSettings readCheckSettings(Connection& db);

// Writes the nine keys in their fixed order, values as given; write errors are ignored.
void writeCheckSettings(Connection& db, const CheckSettings& settings);

// Stores the number the next check proposes; write errors are ignored.
void writeNextCheckNumber(Connection& db, std::int64_t nextNumber);

}  // namespace fenrow
