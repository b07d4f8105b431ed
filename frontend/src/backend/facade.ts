// The one way the page reaches the backend, grouped by area. With the
// program's bridge bound, each call runs the backend operation of the same
// name with the same arguments; without it (the page opened on its own), an
// in-memory sample household answers instead.
import type { BackendOperations, OperationArgs, OperationName, OperationResult } from "../api";
import { hostBridge } from "./host";
import { createSampleBackend } from "./sample-backend";

let sampleBackend: BackendOperations | undefined;

/** True when the program's bridge is bound into the page. */
export function hasBackend(): boolean {
  return hostBridge() !== undefined;
}

type CallListener = (operation: OperationName) => void;
let afterCall: CallListener | undefined;

/** Hears the name of every operation that succeeded (the undo offer follows changes this way). */
export function listenToCalls(listener: CallListener): void {
  afterCall = listener;
}

type FailureListener = (operation: OperationName, error: unknown) => void;
let afterFailure: FailureListener | undefined;

/** Hears every operation that failed, before its caller does (the offer to save a removed database back). */
export function listenToFailures(listener: FailureListener): void {
  afterFailure = listener;
}

/** Runs one backend operation; rejects with the backend's sentence when it fails. */
export async function callBackend<Op extends OperationName>(operation: Op, ...args: OperationArgs<Op>): Promise<OperationResult<Op>> {
  let answer: OperationResult<Op>;
  try {
    answer = await runOperation(operation, ...args);
  } catch (error) {
    afterFailure?.(operation, error);
    throw error;
  }
  afterCall?.(operation);
  return answer;
}

async function runOperation<Op extends OperationName>(operation: Op, ...args: OperationArgs<Op>): Promise<OperationResult<Op>> {
  const bridge = hostBridge();
  if (bridge) return (await bridge.call(operation, args)) as OperationResult<Op>;
  sampleBackend ??= createSampleBackend();
  const run = sampleBackend[operation] as (...values: OperationArgs<Op>) => OperationResult<Op>;
  return run(...args);
}

/** A facade method bound to one operation. */
function operation<Op extends OperationName>(name: Op) {
  return (...args: OperationArgs<Op>): Promise<OperationResult<Op>> => callBackend(name, ...args);
}

export const api = {
  host: {
    isReady: operation("IsReady"),
    version: operation("GetVersion"),
    dbPath: operation("GetDBPath"),
    defaultDBPath: operation("GetDefaultDBPath"),
    setDatabasePath: operation("SetDatabasePath"),
    restart: operation("RestartApp"),
    saveWindowState: operation("SaveWindowState"),
    readClipboardImage: operation("ReadClipboardImage"),
    setPrintFileName: operation("SetPrintFileName"),
  },
  settings: {
    payday: operation("GetPaydaySettings"),
    savePayday: operation("SavePaydaySettings"),
    savePaySchedule: operation("SavePaySchedule"),
    previewPaySchedule: operation("PreviewPaySchedule"),
    currency: operation("GetCurrency"),
    setCurrency: operation("SetCurrency"),
    tools: operation("GetToolSettings"),
    saveTools: operation("SaveToolSettings"),
    tagVisibility: operation("GetTagVisibility"),
    setTagVisibility: operation("SetTagVisibility"),
    statementDismissed: operation("GetStatementDismissed"),
    setStatementDismissed: operation("SetStatementDismissed"),
  },
  tags: {
    list: operation("GetTags"),
    add: operation("AddTag"),
    update: operation("UpdateTag"),
    remove: operation("DeleteTag"),
  },
  expenses: {
    list: operation("GetExpenses"),
    add: operation("AddExpense"),
    update: operation("UpdateExpense"),
    setDueDay: operation("SetDueDay"),
    setAnchorDate: operation("SetExpenseAnchorDate"),
    toggleActive: operation("ToggleExpenseActive"),
    remove: operation("DeleteExpense"),
    exampleIds: operation("GetExampleExpenseIDs"),
    removeExamples: operation("RemoveExampleExpenses"),
  },
  income: {
    list: operation("GetIncome"),
    add: operation("AddIncome"),
    update: operation("UpdateIncome"),
    setDueDay: operation("SetIncomeDueDay"),
    setAnchorDate: operation("SetIncomeAnchorDate"),
    toggleActive: operation("ToggleIncomeActive"),
    remove: operation("DeleteIncome"),
  },
  accounts: {
    list: operation("GetBankAccounts"),
    add: operation("AddBankAccount"),
    update: operation("UpdateBankAccount"),
    toggleActive: operation("ToggleBankAccountActive"),
    remove: operation("DeleteBankAccount"),
  },
  cards: {
    list: operation("GetCreditCards"),
    add: operation("AddCreditCard"),
    update: operation("UpdateCreditCard"),
    toggleActive: operation("ToggleCreditCardActive"),
    remove: operation("DeleteCreditCard"),
  },
  loans: {
    list: operation("GetLoans"),
    add: operation("AddLoan"),
    update: operation("UpdateLoan"),
    markInstallmentPaid: operation("MarkInstallmentPaid"),
    toggleActive: operation("ToggleLoanActive"),
    remove: operation("DeleteLoan"),
  },
  checks: {
    settings: operation("GetCheckSettings"),
    saveSettings: operation("SaveCheckSettings"),
    layout: operation("GetCheckLayout"),
    saveLayout: operation("SaveCheckLayout"),
    signature: operation("GetSignature"),
    saveSignature: operation("SaveSignature"),
    deleteSignature: operation("DeleteSignature"),
    list: operation("GetChecks"),
    save: operation("SaveCheck"),
    update: operation("UpdateCheck"),
    remove: operation("DeleteCheck"),
  },
  negotiations: {
    list: operation("GetNegotiations"),
    save: operation("SaveNegotiation"),
    merge: operation("MergeNegotiations"),
    remove: operation("DeleteNegotiation"),
    saveEntry: operation("SaveNegotiationEntry"),
    removeEntry: operation("DeleteNegotiationEntry"),
    thumbnails: operation("GetNegotiationThumbnails"),
    attachment: operation("GetNegotiationAttachment"),
    openAttachment: operation("OpenNegotiationAttachment"),
    saveAttachmentAs: operation("SaveNegotiationAttachmentAs"),
  },
  letters: {
    list: operation("GetNegotiationLetters"),
    save: operation("SaveNegotiationLetter"),
    remove: operation("DeleteNegotiationLetter"),
    markSent: operation("MarkNegotiationLetterSent"),
    reopen: operation("ReopenNegotiationLetter"),
    sender: operation("GetLetterSender"),
    saveSender: operation("SaveLetterSender"),
  },
  databases: {
    list: operation("ListDatabases"),
    switchTo: operation("SwitchDatabase"),
    remove: operation("DeleteDatabase"),
    backup: operation("BackupDatabase"),
    select: operation("SelectDatabase"),
    size: operation("GetDBSize"),
    prepareTransfer: operation("PrepareTransfer"),
    importTransfer: operation("ImportTransfer"),
    saveBack: operation("SaveDatabaseBack"),
    downloadBackup: operation("DownloadBackup"),
    upload: operation("UploadDatabase"),
  },
  files: {
    handling: operation("GetFileHandling"),
    saveExport: operation("SaveExportFile"),
  },
  plan: {
    generate: operation("GeneratePlan"),
    current: operation("GetCurrentPlan"),
    itemDates: operation("GetPlanItemDates"),
    togglePaid: operation("TogglePlanItem"),
    toggleDisabled: operation("TogglePlanItemDisabled"),
    editItem: operation("EditPlanItem"),
    addItem: operation("AddTemporaryPlanItem"),
    removeItem: operation("DeletePlanItem"),
    moveItem: operation("MovePlanItem"),
    reorder: operation("ReorderPlanItems"),
    adoptLocalMarks: operation("AdoptLocalPlanMarks"),
    markBillsPaid: operation("MarkBillsPaid"),
    regeneratePeriod: operation("RegeneratePeriod"),
    extend: operation("ExtendPlan"),
    archivePeriod: operation("ArchivePeriod"),
    archiveEnded: operation("ArchiveEndedPeriods"),
    deletePeriod: operation("DeletePeriod"),
  },
  history: {
    state: operation("GetUndoState"),
    undo: operation("UndoChange"),
    redo: operation("RedoChange"),
  },
};
