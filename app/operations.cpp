// The list of operations the page may call, each bound by its own name.
#include "app/app.hpp"

#define FENROW_BIND(operation) bridge.bind(#operation, &App::operation)

namespace fenrow {
namespace {

// Calls that carry files are bound by their own limits rather than the 1 MiB
// that holds for every other call; browser mode holds each request's body to
// its call's limit. The signature image has no size limit of its own. An
// entry's attachments are held to 20 MiB each, and a transfer package to a
// 256 MiB database, compressed at best a little smaller, as is a database
// file uploaded whole; all arrive as base64.
constexpr std::size_t kImageArgumentLimit = 32 * 1024 * 1024;
constexpr std::size_t kFileArgumentLimit = 384 * 1024 * 1024;
// A spreadsheet or calendar of a household's records and plan; far above any
// real one, but a file written from the page is held to something.
constexpr std::size_t kExportArgumentLimit = 32 * 1024 * 1024;

}  // namespace

const Bridge<App>& App::bridge() {
    static const Bridge<App> bridge = [] {
        Bridge<App> bridge;
        // Lifecycle and host
        FENROW_BIND(IsReady);
        FENROW_BIND(GetVersion);
        FENROW_BIND(GetDBPath);
        FENROW_BIND(GetDefaultDBPath);
        FENROW_BIND(SetDatabasePath);
        FENROW_BIND(RestartApp);
        FENROW_BIND(SaveWindowState);
        FENROW_BIND(ReadClipboardImage);
        FENROW_BIND(SetPrintFileName);
        // General settings
        FENROW_BIND(GetPaydaySettings);
        FENROW_BIND(SavePaydaySettings);
        FENROW_BIND(SavePaySchedule);
        FENROW_BIND(PreviewPaySchedule);
        FENROW_BIND(GetCurrency);
        FENROW_BIND(SetCurrency);
        FENROW_BIND(GetToolSettings);
        FENROW_BIND(SaveToolSettings);
        FENROW_BIND(GetTagVisibility);
        FENROW_BIND(SetTagVisibility);
        FENROW_BIND(GetStatementDismissed);
        FENROW_BIND(SetStatementDismissed);
        // Plan
        FENROW_BIND(GeneratePlan);
        FENROW_BIND(GetCurrentPlan);
        // Plan editing
        FENROW_BIND(TogglePlanItem);
        FENROW_BIND(TogglePlanItemDisabled);
        FENROW_BIND(EditPlanItem);
        FENROW_BIND(AddTemporaryPlanItem);
        FENROW_BIND(DeletePlanItem);
        FENROW_BIND(MovePlanItem);
        FENROW_BIND(ReorderPlanItems);
        FENROW_BIND(AdoptLocalPlanMarks);
        FENROW_BIND(MarkBillsPaid);
        // Plan upkeep
        FENROW_BIND(RegeneratePeriod);
        FENROW_BIND(RegeneratePlan);
        FENROW_BIND(ExtendPlan);
        FENROW_BIND(ArchivePeriod);
        FENROW_BIND(ArchiveEndedPeriods);
        FENROW_BIND(DeletePeriod);
        // Expenses and tags
        FENROW_BIND(GetExpenses);
        FENROW_BIND(AddExpense);
        FENROW_BIND(UpdateExpense);
        FENROW_BIND(SetExpenseAnchorDate);
        FENROW_BIND(SetDueDay);
        FENROW_BIND(ToggleExpenseActive);
        FENROW_BIND(DeleteExpense);
        FENROW_BIND(GetExampleExpenseIDs);
        FENROW_BIND(RemoveExampleExpenses);
        FENROW_BIND(GetTags);
        FENROW_BIND(AddTag);
        FENROW_BIND(UpdateTag);
        FENROW_BIND(DeleteTag);
        // Income
        FENROW_BIND(GetIncome);
        FENROW_BIND(AddIncome);
        FENROW_BIND(UpdateIncome);
        FENROW_BIND(SetIncomeDueDay);
        FENROW_BIND(SetIncomeAnchorDate);
        FENROW_BIND(ToggleIncomeActive);
        FENROW_BIND(DeleteIncome);
        // Bank accounts
        FENROW_BIND(GetBankAccounts);
        FENROW_BIND(AddBankAccount);
        FENROW_BIND(UpdateBankAccount);
        FENROW_BIND(ToggleBankAccountActive);
        FENROW_BIND(DeleteBankAccount);
        // Credit cards
        FENROW_BIND(GetCreditCards);
        FENROW_BIND(AddCreditCard);
        FENROW_BIND(UpdateCreditCard);
        FENROW_BIND(ToggleCreditCardActive);
        FENROW_BIND(DeleteCreditCard);
        // Loans
        FENROW_BIND(GetLoans);
        FENROW_BIND(AddLoan);
        FENROW_BIND(UpdateLoan);
        FENROW_BIND(MarkInstallmentPaid);
        FENROW_BIND(ToggleLoanActive);
        FENROW_BIND(DeleteLoan);
        // Database catalogue and transfer
        FENROW_BIND(ListDatabases);
        FENROW_BIND(SwitchDatabase);
        FENROW_BIND(DeleteDatabase);
        FENROW_BIND(BackupDatabase);
        FENROW_BIND(SelectDatabase);
        FENROW_BIND(GetDBSize);
        FENROW_BIND(PrepareTransfer);
        bridge.bind("ImportTransfer", &App::ImportTransfer, kFileArgumentLimit);
        FENROW_BIND(SaveDatabaseBack);
        // Files in and out
        FENROW_BIND(GetFileHandling);
        FENROW_BIND(DownloadBackup);
        bridge.bind("UploadDatabase", &App::UploadDatabase, kFileArgumentLimit);
        bridge.bind("SaveExportFile", &App::SaveExportFile, kExportArgumentLimit);
        FENROW_BIND(GetPlanItemDates);
        // Debt negotiations
        FENROW_BIND(GetNegotiations);
        FENROW_BIND(SaveNegotiation);
        FENROW_BIND(MergeNegotiations);
        FENROW_BIND(DeleteNegotiation);
        bridge.bind("SaveNegotiationEntry", &App::SaveNegotiationEntry, kFileArgumentLimit);
        FENROW_BIND(DeleteNegotiationEntry);
        FENROW_BIND(GetNegotiationThumbnails);
        FENROW_BIND(GetNegotiationAttachment);
        FENROW_BIND(OpenNegotiationAttachment);
        FENROW_BIND(SaveNegotiationAttachmentAs);
        FENROW_BIND(GetNegotiationLetters);
        FENROW_BIND(SaveNegotiationLetter);
        FENROW_BIND(DeleteNegotiationLetter);
        FENROW_BIND(MarkNegotiationLetterSent);
        FENROW_BIND(ReopenNegotiationLetter);
        FENROW_BIND(GetLetterSender);
        FENROW_BIND(SaveLetterSender);
        // Check writer
        FENROW_BIND(GetCheckSettings);
        FENROW_BIND(SaveCheckSettings);
        FENROW_BIND(GetCheckLayout);
        FENROW_BIND(SaveCheckLayout);
        FENROW_BIND(GetSignature);
        bridge.bind("SaveSignature", &App::SaveSignature, kImageArgumentLimit);
        FENROW_BIND(DeleteSignature);
        FENROW_BIND(GetChecks);
        FENROW_BIND(SaveCheck);
        FENROW_BIND(UpdateCheck);
        FENROW_BIND(DeleteCheck);
        // Undo and redo
        FENROW_BIND(GetUndoState);
        FENROW_BIND(UndoChange);
        FENROW_BIND(RedoChange);
        return bridge;
    }();
    return bridge;
}

}  // namespace fenrow
