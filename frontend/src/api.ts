// Every backend operation the page calls, by its bridge name, with its
// positional arguments and its JSON result. The page calls nothing that is
// not listed here: the facade (backend/facade.ts) is typed against it, and so
// is the in-memory stand-in used when no backend is bound.
import type {
  BankAccount,
  Check,
  CheckLayout,
  CheckSettings,
  ClipboardImage,
  CreditCard,
  DatabaseInfo,
  DownloadFile,
  FileHandling,
  Expense,
  Income,
  Loan,
  LetterSender,
  Negotiation,
  NegotiationAttachmentFile,
  NegotiationEntry,
  NegotiationLetter,
  NewNegotiationAttachment,
  PaydaySettings,
  PlanData,
  PlanItemDate,
  Tag,
  ToolSettings,
  TransferPayload,
  UndoState,
} from "./types";

export interface BackendOperations {
  // Lifecycle and host
  IsReady(): boolean;
  GetVersion(): string;
  GetDBPath(): string;
  GetDefaultDBPath(): string;
  SetDatabasePath(path: string): boolean;
  RestartApp(): void;
  SaveWindowState(width: number, height: number, maximized: boolean): void;
  ReadClipboardImage(): ClipboardImage;
  SetPrintFileName(name: string): void;

  // General settings
  GetPaydaySettings(): PaydaySettings;
  SavePaydaySettings(frequency: string, day1: number, day2: number): PaydaySettings;
  SavePaySchedule(settings: PaydaySettings): PaydaySettings;
  /** The next three paydays (YYYY-MM-DD) the schedule would give; rejects an incomplete one with a sentence. */
  PreviewPaySchedule(settings: PaydaySettings): string[];
  GetCurrency(): string;
  SetCurrency(code: string): string;
  GetToolSettings(): ToolSettings;
  SaveToolSettings(
    checks: boolean,
    paydown: boolean,
    hourlyRate: boolean,
    homeAffordability: boolean,
    negotiations: boolean,
  ): ToolSettings;
  GetTagVisibility(): boolean;
  SetTagVisibility(show: boolean): boolean;
  GetStatementDismissed(): string;
  SetStatementDismissed(signature: string): string;

  // Expenses
  GetExpenses(): Expense[];
  /** anchorDate, when given, is the "Next on" day saved with the record ("" clears it). */
  AddExpense(name: string, amount: number, recurrence: string, dueDay: number, dueMonth: number, tagIDs: string[], anchorDate?: string): Expense[];
  UpdateExpense(
    id: string,
    name: string,
    amount: number,
    recurrence: string,
    dueDay: number,
    dueMonth: number,
    tagIDs: string[],
    anchorDate?: string,
  ): Expense[];
  SetDueDay(id: string, dueDay: number): Expense[];
  SetExpenseAnchorDate(id: string, anchorDate: string): Expense[];
  ToggleExpenseActive(id: string): Expense[];
  DeleteExpense(id: string): Expense[];
  /** The starter expenses still exactly as a new database made them. */
  GetExampleExpenseIDs(): string[];
  RemoveExampleExpenses(): Expense[];

  // Tags
  GetTags(): Tag[];
  AddTag(name: string, color: string): Tag[];
  UpdateTag(id: string, name: string, color: string): Tag[];
  DeleteTag(id: string): Tag[];

  // Income
  GetIncome(): Income[];
  AddIncome(name: string, amount: number, recurrence: string, dueDay: number, dueMonth: number, anchorDate?: string): Income[];
  UpdateIncome(id: string, name: string, amount: number, recurrence: string, dueDay: number, dueMonth: number, anchorDate?: string): Income[];
  SetIncomeDueDay(id: string, dueDay: number): Income[];
  SetIncomeAnchorDate(id: string, anchorDate: string): Income[];
  ToggleIncomeActive(id: string): Income[];
  DeleteIncome(id: string): Income[];

  // Bank accounts
  GetBankAccounts(): BankAccount[];
  AddBankAccount(name: string, balance: number): BankAccount[];
  UpdateBankAccount(id: string, name: string, balance: number): BankAccount[];
  ToggleBankAccountActive(id: string): BankAccount[];
  DeleteBankAccount(id: string): BankAccount[];

  // Credit cards: note the two days of the month come before the annual-fee date.
  GetCreditCards(): CreditCard[];
  AddCreditCard(...values: CreditCardValues): CreditCard[];
  UpdateCreditCard(id: string, ...values: CreditCardValues): CreditCard[];
  ToggleCreditCardActive(id: string): CreditCard[];
  DeleteCreditCard(id: string): CreditCard[];

  // Loans
  GetLoans(): Loan[];
  AddLoan(...values: LoanValues): Loan[];
  UpdateLoan(id: string, ...values: LoanValues): Loan[];
  MarkInstallmentPaid(id: string): Loan[];
  ToggleLoanActive(id: string): Loan[];
  DeleteLoan(id: string): Loan[];

  // Check writer
  GetCheckSettings(): CheckSettings;
  SaveCheckSettings(settings: CheckSettings): CheckSettings;
  GetCheckLayout(): CheckLayout;
  SaveCheckLayout(layout: CheckLayout): CheckLayout;
  GetSignature(): string;
  SaveSignature(dataUrl: string): boolean;
  DeleteSignature(): boolean;
  GetChecks(): Check[];
  SaveCheck(checkNumber: number, date: string, payTo: string, payeeAddress: string, amount: number, memo: string): Check[];
  UpdateCheck(id: string, date: string, payTo: string, payeeAddress: string, amount: number, memo: string): Check[];
  DeleteCheck(id: string): Check[];

  // Debt negotiations (the whole tree comes back after every change)
  GetNegotiations(): Negotiation[];
  SaveNegotiation(negotiation: Negotiation): Negotiation[];
  MergeNegotiations(intoId: string, fromId: string): Negotiation[];
  DeleteNegotiation(id: string): Negotiation[];
  SaveNegotiationEntry(entry: NegotiationEntry, added: NewNegotiationAttachment[], removedIds: string[]): Negotiation[];
  DeleteNegotiationEntry(id: string): Negotiation[];
  GetNegotiationThumbnails(negotiationId: string): Record<string, string>;
  GetNegotiationAttachment(id: string): NegotiationAttachmentFile;
  OpenNegotiationAttachment(id: string): null;
  SaveNegotiationAttachmentAs(id: string): string;
  GetNegotiationLetters(): NegotiationLetter[];
  SaveNegotiationLetter(letter: NegotiationLetter): NegotiationLetter;
  DeleteNegotiationLetter(id: string): NegotiationLetter[];
  MarkNegotiationLetterSent(id: string, sentOn: string, channel: string, sentText: string, addEntry: boolean): NegotiationLetter;
  ReopenNegotiationLetter(id: string): NegotiationLetter;
  GetLetterSender(): LetterSender;
  SaveLetterSender(sender: LetterSender): LetterSender;

  // Database catalogue and transfer (the failing ones reject with a sentence)
  ListDatabases(): DatabaseInfo[];
  SwitchDatabase(path: string): null;
  DeleteDatabase(path: string): null;
  BackupDatabase(): string;
  SelectDatabase(): string;
  GetDBSize(): string;
  PrepareTransfer(): TransferPayload;
  ImportTransfer(data: string): DatabaseInfo;
  /** Writes the open database, whose file was removed, to the path (empty: its own place); answers the path. */
  SaveDatabaseBack(path: string): string;

  // Files in and out
  GetFileHandling(): FileHandling;
  DownloadBackup(): DownloadFile;
  UploadDatabase(fileName: string, data: string): DatabaseInfo;
  SaveExportFile(fileName: string, text: string): string;
  GetPlanItemDates(): PlanItemDate[];

  // The pay-period plan: every operation answers with the whole plan as it now stands
  GeneratePlan(count: number): PlanData;
  GetCurrentPlan(): PlanData;
  TogglePlanItem(id: string): PlanData;
  TogglePlanItemDisabled(id: string): PlanData;
  EditPlanItem(id: string, name: string, amount: number): PlanData;
  AddTemporaryPlanItem(periodIdx: number, kind: string, name: string, amount: number): PlanData;
  DeletePlanItem(id: string): PlanData;
  MovePlanItem(id: string, periodIdx: number): PlanData;
  ReorderPlanItems(ids: string[]): PlanData;
  AdoptLocalPlanMarks(ids: string[], periodIdxs: number[], statementDismissed: string): PlanData;
  MarkBillsPaid(ids: string[]): PlanData;
  RegeneratePeriod(periodIdx: number): PlanData;
  ExtendPlan(count: number): PlanData;
  ArchivePeriod(periodIdx: number): PlanData;
  ArchiveEndedPeriods(): PlanData;
  DeletePeriod(periodIdx: number): PlanData;

  // Undo and redo of the changes above; expectedId 0 means whatever is newest
  GetUndoState(): UndoState;
  UndoChange(expectedId: number): UndoState;
  RedoChange(expectedId: number): UndoState;
}

/** The ten values of a card, in the order the backend takes them. */
export type CreditCardValues = [
  name: string,
  limit: number,
  balance: number,
  apr: number,
  minPayment: number,
  annualFee: number,
  dueDay: number,
  statementDay: number,
  annualFeeMonth: number,
  annualFeeDay: number,
];

/** The ten values of a loan, in the order the backend takes them. */
export type LoanValues = [
  name: string,
  loanType: string,
  balance: number,
  apr: number,
  minPayment: number,
  dueDay: number,
  totalInstallments: number,
  installmentsPaid: number,
  paymentAmount: number,
  paymentFrequency: string,
];

export type OperationName = keyof BackendOperations;
export type OperationArgs<Op extends OperationName> = Parameters<BackendOperations[Op]>;
export type OperationResult<Op extends OperationName> = ReturnType<BackendOperations[Op]>;
