// The text of the one library letter every database starts with. Its
// placeholders in braces stay in the stored text; the page fills them in.
#include "negotiations/letter_template.hpp"

namespace fenrow {

const char* const kCorrespondenceAddressTitle = "Correspondence Address Notice";

const char* const kCorrespondenceAddressBody =
    "{Sender name}\n"
    "{Sender address}\n"
    "\n"
    "{Today}\n"
    "\n"
    "{Collector}\n"
    "{Collector address}\n"
    "\n"
    "Re: {Person}\n"
    "Account number: {Reference}\n"
    "Original creditor: {Original creditor}\n"
    "\n"
    "To whom it may concern:\n"
    "\n"
    "I am writing on behalf of {Person} regarding the account referenced above.\n"
    "\n"
    "Please send all future correspondence regarding this account to:\n"
    "\n"
    "{Sender name}\n"
    "{Sender address}\n"
    "\n"
    "Kindly update your records so that every letter, notice and statement is sent to the new address, and confirm this change in writing.\n"
    "\n"
    "Sincerely,\n"
    "\n"
    "\n"
    "\n"
    "{Sender name}";

}  // namespace fenrow
