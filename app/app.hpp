// App: the one object whose public operations the page calls through the
// bridge. Operations are grouped by area in app/app_*.cpp; each is a thin
// layer that takes the open database and calls the area's free functions.
// App holds no lock of its own: the database handle serialises its users.
#pragma once

#include <atomic>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "app/bridge.hpp"
#include "app/record_fields.hpp"
#include "databases/catalogue.hpp"
#include "databases/transfer.hpp"
#include "checks/check_layout.hpp"
#include "checks/check_register.hpp"
#include "checks/check_settings.hpp"
#include "negotiations/negotiation_types.hpp"
#include "plan/item_dates.hpp"
#include "plan/plan_data.hpp"
#include "store/change_history.hpp"
#include "store/database.hpp"
#include "records/records.hpp"
#include "store/settings.hpp"
#include "util/json.hpp"

namespace fenrow {

class Shell;

struct ClipboardImage {
    std::string mime;
    std::optional<std::string> data;  // Base64 bytes, or null when there is no image
};
void to_json(Json& json, const ClipboardImage& image);
void to_json(Json& json, const UndoState& state);

// False for the few operations whose changes are not steps of the undo history.
bool recordsAsStep(std::string_view operation);

// A file handed to the page for the browser to download.
struct DownloadFile {
    std::string name;
    std::string data;  // Base64 bytes
};
FENROW_JSON_RECORD(DownloadFile, name, data)

class App {
public:
    App();

    // Host hooks.
    void startup(Shell* shell);
    void installPrintHook();
    void shutdown();

    // The bridge: every public operation below, by name.
    BridgeReply call(std::string_view operation, std::string_view argumentsJson);
    // The same, letting go of the argument text once it is parsed.
    BridgeReply callOwning(std::string_view operation, std::string&& argumentsJson);
    static const Bridge<App>& bridge();

    // Why the start-up hook opened no database; empty when it opened one.
    std::string startupError() const;

    // Publishes an already opened database (start-up, switching, tests).
    void useDatabase(DatabasePtr database);
    DatabasePtr database() const { return slot_.get(); }

    // Lifecycle and host.
    bool IsReady();
    std::string GetVersion();
    std::string GetDBPath();
    std::string GetDefaultDBPath();
    bool SetDatabasePath(std::string path);
    void RestartApp();
    void SaveWindowState(int width, int height, bool maximized);
    ClipboardImage ReadClipboardImage();
    void SetPrintFileName(std::string name);

    // General settings.
    Result<PaydaySettings> GetPaydaySettings();
    Result<PaydaySettings> SavePaydaySettings(std::string frequency, int day1, int day2);
    // The whole schedule at once, refused with a sentence when incomplete or impossible.
    Result<PaydaySettings> SavePaySchedule(PaydaySettings settings);
    // The next three paydays (YYYY-MM-DD, today included) the schedule would
    // give, without storing it; refused like SavePaySchedule.
    Result<std::vector<std::string>> PreviewPaySchedule(PaydaySettings settings);
    std::string GetCurrency();
    Result<std::string> SetCurrency(std::string code);
    ToolSettings GetToolSettings();
    Result<ToolSettings> SaveToolSettings(bool checks, bool paydown, bool hourlyRate, bool homeAffordability,
                                  bool negotiations);
    bool GetTagVisibility();
    Result<bool> SetTagVisibility(bool show);
    std::string GetStatementDismissed();
    Result<std::string> SetStatementDismissed(std::string signature);

    // Plan: generating the pay-period plan and reading it back (app/app_plan.cpp).
    Result<PlanData> GeneratePlan(int count);
    Result<PlanData> GetCurrentPlan();

    // Plan editing: single items changed by hand (app/app_plan_editing.cpp).
    // Each answers with the plan as GetCurrentPlan reads it afterwards.
    Result<PlanData> TogglePlanItem(std::string id);
    Result<PlanData> TogglePlanItemDisabled(std::string id);
    Result<PlanData> EditPlanItem(std::string id, std::string name, double amount);
    Result<PlanData> AddTemporaryPlanItem(int periodIdx, std::string kind, std::string name, double amount);
    Result<PlanData> DeletePlanItem(std::string id);
    Result<PlanData> MovePlanItem(std::string id, int targetPeriodIdx);
    Result<PlanData> ReorderPlanItems(std::vector<std::string> ids);
    Result<PlanData> AdoptLocalPlanMarks(std::vector<std::string> disabledIds, std::vector<int> modifiedPeriodIdxs,
                                 std::string statementDismissed);
    // Ticks the listed bills paid as one change (app/app_paid_bills.cpp); a
    // failure rejects the call and ticks none.
    Result<PlanData> MarkBillsPaid(std::vector<std::string> ids);

    // Plan upkeep: periods rebuilt, added, archived and deleted (app/app_plan_upkeep.cpp).
    // Each answers with the plan as GetCurrentPlan reads it afterwards.
    Result<PlanData> RegeneratePeriod(int periodIdx);
    Result<PlanData> RegeneratePlan();
    Result<PlanData> ExtendPlan(int count);
    Result<PlanData> ArchivePeriod(int periodIdx);
    Result<PlanData> ArchiveEndedPeriods();
    Result<PlanData> DeletePeriod(int periodIdx);

    // Expenses and tags (app/app_expenses.cpp).
    Result<std::vector<Expense>> GetExpenses();
    // anchorDate, when given, is the record's "Next on" day saved with it in
    // the same change ("" clears it); left off, the stored day stays.
    Result<std::vector<Expense>> AddExpense(std::string name, double amount, std::string recurrence, DueDay dueDay,
                                    DueMonth dueMonth, std::vector<std::string> tagIDs,
                                    std::optional<std::string> anchorDate = std::nullopt);
    Result<std::vector<Expense>> UpdateExpense(std::string id, std::string name, double amount, std::string recurrence,
                                       DueDay dueDay, DueMonth dueMonth, std::vector<std::string> tagIDs,
                                       std::optional<std::string> anchorDate = std::nullopt);
    Result<std::vector<Expense>> SetDueDay(std::string id, DueDay dueDay);
    // Sets or (with "") clears the day a biweekly expense's 14-day cycle runs from.
    Result<std::vector<Expense>> SetExpenseAnchorDate(std::string id, std::string anchorDate);
    Result<std::vector<Expense>> ToggleExpenseActive(std::string id);
    Result<std::vector<Expense>> DeleteExpense(std::string id);
    // The expenses a new database starts with that are still as created.
    std::vector<std::string> GetExampleExpenseIDs();
    Result<std::vector<Expense>> RemoveExampleExpenses();
    Result<std::vector<Tag>> GetTags();
    Result<std::vector<Tag>> AddTag(std::string name, std::string color);
    Result<std::vector<Tag>> UpdateTag(std::string id, std::string name, std::string color);
    Result<std::vector<Tag>> DeleteTag(std::string id);

    // Income (app/app_income.cpp).
    Result<std::vector<Income>> GetIncome();
    // anchorDate as for expenses.
    Result<std::vector<Income>> AddIncome(std::string name, double amount, std::string recurrence, DueDay dueDay,
                                  DueMonth dueMonth, std::optional<std::string> anchorDate = std::nullopt);
    Result<std::vector<Income>> UpdateIncome(std::string id, std::string name, double amount, std::string recurrence,
                                     DueDay dueDay, DueMonth dueMonth, std::optional<std::string> anchorDate = std::nullopt);
    Result<std::vector<Income>> SetIncomeDueDay(std::string id, DueDay dueDay);
    Result<std::vector<Income>> SetIncomeAnchorDate(std::string id, std::string anchorDate);
    Result<std::vector<Income>> ToggleIncomeActive(std::string id);
    Result<std::vector<Income>> DeleteIncome(std::string id);

    // Bank accounts (app/app_bank_accounts.cpp).
    Result<std::vector<BankAccount>> GetBankAccounts();
    Result<std::vector<BankAccount>> AddBankAccount(std::string name, double balance);
    Result<std::vector<BankAccount>> UpdateBankAccount(std::string id, std::string name, double balance);
    Result<std::vector<BankAccount>> ToggleBankAccountActive(std::string id);
    Result<std::vector<BankAccount>> DeleteBankAccount(std::string id);

    // Credit cards (app/app_credit_cards.cpp).
    Result<std::vector<CreditCard>> GetCreditCards();
    Result<std::vector<CreditCard>> AddCreditCard(std::string name, double limit, double balance, double apr,
                                          double minPayment, double annualFee, DueDay dueDay, StatementDay statementDay,
                                          AnnualFeeMonth annualFeeMonth, AnnualFeeDay annualFeeDay);
    Result<std::vector<CreditCard>> UpdateCreditCard(std::string id, std::string name, double limit, double balance,
                                             double apr, double minPayment, double annualFee, DueDay dueDay,
                                             StatementDay statementDay, AnnualFeeMonth annualFeeMonth, AnnualFeeDay annualFeeDay);
    Result<std::vector<CreditCard>> ToggleCreditCardActive(std::string id);
    Result<std::vector<CreditCard>> DeleteCreditCard(std::string id);

    // Loans (app/app_loans.cpp).
    Result<std::vector<Loan>> GetLoans();
    Result<std::vector<Loan>> AddLoan(std::string name, std::string loanType, double balance, double apr, double minPayment,
                              DueDay dueDay, PaymentCount totalInstallments, PaymentsMade installmentsPaid, double paymentAmount,
                              std::string paymentFrequency);
    Result<std::vector<Loan>> UpdateLoan(std::string id, std::string name, std::string loanType, double balance, double apr,
                                 double minPayment, DueDay dueDay, PaymentCount totalInstallments, PaymentsMade installmentsPaid,
                                 double paymentAmount, std::string paymentFrequency);
    Result<std::vector<Loan>> MarkInstallmentPaid(std::string id);
    Result<std::vector<Loan>> ToggleLoanActive(std::string id);
    Result<std::vector<Loan>> DeleteLoan(std::string id);

    // Database catalogue and transfer (app/app_databases.cpp).
    std::vector<DatabaseInfo> ListDatabases();
    Result<void> SwitchDatabase(std::string path);
    Result<void> DeleteDatabase(std::string path);
    Result<std::string> BackupDatabase();
    std::string SelectDatabase();
    std::string GetDBSize();
    Result<TransferPayload> PrepareTransfer();
    Result<DatabaseInfo> ImportTransfer(std::string data);
    // Writes the open database, whose file was removed from its folder, to
    // path (empty: back to its own place) and carries on there. Answers the
    // path written.
    Result<std::string> SaveDatabaseBack(std::string path);

    // Files in and out where the host has no file dialogs, and exports saved
    // through them where it has (app/app_files.cpp).
    std::string GetFileHandling();
    Result<DownloadFile> DownloadBackup();
    Result<DatabaseInfo> UploadDatabase(std::string fileName, std::string data);
    Result<std::string> SaveExportFile(std::string fileName, std::string text);
    std::vector<PlanItemDate> GetPlanItemDates();

    // Debt negotiations: collectors with their accounts (app/app_negotiations.cpp).
    // Each answers the whole refreshed tree; failures are only logged.
    Result<std::vector<Negotiation>> GetNegotiations();
    Result<std::vector<Negotiation>> SaveNegotiation(Negotiation negotiation);
    Result<std::vector<Negotiation>> MergeNegotiations(std::string intoId, std::string fromId);
    Result<std::vector<Negotiation>> DeleteNegotiation(std::string id);

    // Timeline entries and attachments (app/app_negotiation_entries.cpp).
    Result<std::vector<Negotiation>> SaveNegotiationEntry(NegotiationEntry entry, std::vector<NewNegotiationAttachment> added,
                                                  std::vector<std::string> removedIds);
    Result<std::vector<Negotiation>> DeleteNegotiationEntry(std::string id);
    std::map<std::string, std::string> GetNegotiationThumbnails(std::string negotiationId);
    Result<NegotiationAttachmentFile> GetNegotiationAttachment(std::string id);
    Result<void> OpenNegotiationAttachment(std::string id);
    Result<std::string> SaveNegotiationAttachmentAs(std::string id);

    // Letters and the sender's details (app/app_negotiation_letters.cpp).
    Result<std::vector<NegotiationLetter>> GetNegotiationLetters();
    Result<NegotiationLetter> SaveNegotiationLetter(NegotiationLetter letter);
    Result<std::vector<NegotiationLetter>> DeleteNegotiationLetter(std::string id);
    Result<NegotiationLetter> MarkNegotiationLetterSent(std::string id, std::string sentOn, std::string channel,
                                                        std::string sentText, bool addEntry);
    Result<NegotiationLetter> ReopenNegotiationLetter(std::string id);
    LetterSender GetLetterSender();
    Result<LetterSender> SaveLetterSender(LetterSender sender);
    // Check writer: settings, layout, signature and register (app/app_checks.cpp).
    CheckSettings GetCheckSettings();
    Result<CheckSettings> SaveCheckSettings(CheckSettings settings);
    CheckLayout GetCheckLayout();
    Result<CheckLayout> SaveCheckLayout(CheckLayout layout);
    std::string GetSignature();
    bool SaveSignature(std::string dataUrl);
    bool DeleteSignature();
    Result<std::vector<Check>> GetChecks();
    Result<std::vector<Check>> SaveCheck(int checkNumber, std::string date, std::string payTo, std::string payeeAddress,
                                 double amount, std::string memo);
    Result<std::vector<Check>> UpdateCheck(std::string id, std::string date, std::string payTo, std::string payeeAddress,
                                   double amount, std::string memo);
    Result<std::vector<Check>> DeleteCheck(std::string id);

    // Undo and redo (app/app_history.cpp). expectedId, when not 0, is the
    // step the page offered: a later change refuses it rather than taking
    // back something else.
    UndoState GetUndoState();
    Result<UndoState> UndoChange(std::int64_t expectedId);
    Result<UndoState> RedoChange(std::int64_t expectedId);

    // The name the page proposed for the next print, normalised.
    std::string printFileName() const;

private:
    // Runs work on the open database; with none open, answers fallback instead.
    template <class Work, class Fallback>
    auto withDatabase(Work&& work, Fallback&& fallback) {
        if (auto db = slot_.get()) return db->use(std::forward<Work>(work));
        return fallback();
    }

    // Runs a read on the open database: work's answer, or an error when a
    // statement of it failed. With no database open, answers fallback.
    template <class Work, class Fallback>
    auto withRead(Work&& work, Fallback&& fallback) -> ResultOf<std::invoke_result_t<Fallback>> {
        if (auto db = slot_.get()) return db->read(std::forward<Work>(work));
        return fallback();
    }

    // Runs a change on the open database as one transaction: either every
    // write is kept and work's answer returned, or nothing is kept and the
    // answer is an error the page shows. With no database open, answers fallback.
    template <class Work, class Fallback>
    auto withChange(Work&& work, Fallback&& fallback) -> ResultOf<std::invoke_result_t<Fallback>> {
        if (auto db = slot_.get()) return db->change(std::forward<Work>(work));
        return fallback();
    }

    DatabaseSlot slot_;
    mutable std::mutex startupErrorLock_;
    std::string startupError_;
    // Switching and deleting take turns, so a file cannot be deleted while it
    // is being switched to, nor two switches open files at once.
    std::mutex catalogueLock_;
    std::atomic<Shell*> shell_{nullptr};
    // Set once this process holds a database: only then are the opened
    // attachments' copies its own to clear. A Fenrow refused because another
    // has the file must leave that one's copies alone.
    std::atomic<bool> ownsOpenedAttachments_{false};
    mutable std::mutex printNameLock_;
    std::string printFileName_;
};

}  // namespace fenrow
