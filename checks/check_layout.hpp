// The layout of the check face: which of its twelve elements show, where each
// stands (CSS pixels from the face's top-left corner) and at which font size,
// plus the printer's calibration offset. Kept as one JSON text under the
// settings key check_layout.
#pragma once

#include <map>
#include <string>

#include "store/sqlite.hpp"
#include "util/json.hpp"
#include "util/result.hpp"

namespace fenrow {

// A flag missing from a stored layout reads as false, so every default here is false.
struct CheckElementVis {
    bool acctName = false;
    bool acctAddr = false;
    bool bankName = false;
    bool micr = false;
    bool checkNumber = false;
    bool date = false;
    bool payTo = false;
    bool payeeAddr = false;
    bool amount = false;
    bool words = false;
    bool memo = false;
    bool sig = false;
};
FENROW_JSON_RECORD(CheckElementVis, acctName, acctAddr, bankName, micr, checkNumber, date, payTo, payeeAddr, amount,
                   words, memo, sig)

struct CheckPos {
    int top = 0;
    int left = 0;
    bool operator==(const CheckPos&) const = default;
};
FENROW_JSON_RECORD(CheckPos, top, left)

// Where the printer puts the face relative to where it should, corrected
// when printing only; millimetres, right and down positive.
struct PrintOffset {
    double xMm = 0;
    double yMm = 0;
};
FENROW_JSON_RECORD(PrintOffset, xMm, yMm)

struct CheckLayout {
    CheckElementVis visible;
    std::map<std::string, CheckPos> positions;  // by element id, e.g. "ck-micr-el"
    std::map<std::string, int> fontSizes;       // by element id; empty until the user changes a size
    PrintOffset printOffset;
};
// A member that is null (as older versions stored an empty map) reads as absent.
void to_json(Json& json, const CheckLayout& layout);
void from_json(const Json& json, CheckLayout& layout);

// Every element shown, at its place on a blank face.
CheckLayout defaultCheckLayout();

// The layout a stored text describes: the default for a text that is not a
// layout; otherwise the stored flags and sizes, and the stored positions with
// the default position of every element they lack.
CheckLayout layoutFromStoredText(const std::string& text);

// The stored layout, or the default when none is stored.
CheckLayout readCheckLayout(Connection& db);

Result<void> writeCheckLayout(Connection& db, const CheckLayout& layout);

}  // namespace fenrow
