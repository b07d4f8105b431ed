// A stand-in for the backend that answers every operation from a small
// household kept in memory. The page uses it when it is opened without the
// program (as a plain file in a browser), so that every page can be seen
// and tried; nothing it holds is ever saved.
import type { BackendOperations, CreditCardValues, LoanValues } from "../api";
import type {
  BankAccount,
  Check,
  CheckLayout,
  CheckSettings,
  CreditCard,
  Expense,
  Income,
  Loan,
  LetterSender,
  Negotiation,
  NegotiationLetter,
  PaydaySettings,
  PlanData,
  Tag,
  ToolSettings,
} from "../types";

interface Household {
  expenses: Expense[];
  tags: Tag[];
  income: Income[];
  accounts: BankAccount[];
  cards: CreditCard[];
  loans: Loan[];
  negotiations: Negotiation[];
  letters: NegotiationLetter[];
  sender: LetterSender;
  payday: PaydaySettings;
  currency: string;
  tools: ToolSettings;
  showTags: boolean;
  statementDismissed: string;
  checkSettings: CheckSettings;
  checkLayout: CheckLayout;
  checks: Check[];
  signature: string;
}

function sampleHousehold(): Household {
  const expense = (id: string, name: string, amount: number, recurrence: string, dueDay: number, dueMonth = 0, tagIDs: string[] = []): Expense =>
    ({ id, name, amount, recurrence, dueDay, dueMonth, active: true, tagIDs });
  return {
    tags: [
      { id: "tag-home", name: "Home", color: "#6366f1" },
      { id: "tag-car", name: "Car", color: "#f59e0b" },
      { id: "tag-fun", name: "Fun", color: "#ec4899" },
    ],
    expenses: [
      expense("exp-groceries", "Groceries", 140, "weekly", 6, 0, ["tag-home"]),
      expense("exp-fuel", "Fuel", 55, "biweekly", 5, 0, ["tag-car"]),
      expense("exp-rent", "Rent", 1450, "monthly", 1, 0, ["tag-home"]),
      expense("exp-electric", "Electricity", 96.4, "monthly", 12, 0, ["tag-home"]),
      expense("exp-internet", "Internet", 59.99, "monthly", 18, 0, ["tag-home"]),
      expense("exp-phone", "Phone plan", 42, "monthly", 22),
      expense("exp-gym", "Gym membership", 29, "monthly", 3, 0, ["tag-fun"]),
      expense("exp-streaming", "Streaming", 15.49, "monthly", 27, 0, ["tag-fun"]),
      expense("exp-water", "Water & sewer", 138, "quarterly", 15, 1, ["tag-home"]),
      expense("exp-car-insurance", "Car insurance", 780, "yearly", 10, 3, ["tag-car"]),
      expense("exp-domain", "Domain renewal", 18, "yearly", 2, 9),
    ],
    income: [
      { id: "inc-salary", name: "Salary", amount: 2150, recurrence: "biweekly", dueDay: 5, dueMonth: 0, active: true },
      { id: "inc-tutoring", name: "Tutoring", amount: 320, recurrence: "monthly", dueDay: 28, dueMonth: 0, active: true },
    ],
    accounts: [
      { id: "acct-checking", name: "Checking", balance: 2864.12, active: true },
      { id: "acct-savings", name: "Savings", balance: 5200, active: true },
    ],
    cards: [
      {
        id: "cc-everyday", name: "Everyday Visa", limit: 6000, balance: 1840.55, apr: 22.99, minPayment: 0,
        annualFee: 0, annualFeeMonth: 0, annualFeeDay: 0, dueDay: 21, statementDay: 25, active: true,
      },
      {
        id: "cc-travel", name: "Travel Rewards", limit: 12000, balance: 420, apr: 19.49, minPayment: 35,
        annualFee: 95, annualFeeMonth: 6, annualFeeDay: 1, dueDay: 8, statementDay: 12, active: true,
      },
    ],
    loans: [
      {
        id: "loan-sofa", name: "Sofa", loanType: "bnpl", balance: 300, apr: 0, minPayment: 100, dueDay: 14, active: true,
        totalInstallments: 4, installmentsPaid: 1, paymentAmount: 100, paymentFrequency: "biweekly",
      },
      {
        id: "loan-car", name: "Car loan", loanType: "standard", balance: 11250, apr: 6.49, minPayment: 318, dueDay: 15, active: true,
        totalInstallments: 0, installmentsPaid: 0, paymentAmount: 0, paymentFrequency: "biweekly",
      },
    ],
    negotiations: [],
    letters: [],
    sender: { name: "", address: "", phone: "", email: "", saved: false },
    payday: { frequency: "", day1: 0, day2: 0 },
    currency: "USD",
    tools: { checks: false, paydown: false, hourlyRate: false, homeAffordability: false, negotiations: false },
    showTags: false,
    statementDismissed: "",
    checkSettings: {
      accountName: "Jordan Sample", accountAddress: "12 Harbor Lane", accountCity: "Portland", accountState: "ME",
      accountZip: "04101", bankName: "First Sample Bank", routingNumber: "011000015", accountNumber: "123456789012",
      nextNumber: 1001,
    },
    // Positions absent: the face keeps the places its markup gives every element.
    checkLayout: { visible: {}, positions: {}, fontSizes: {}, printOffset: { xMm: 0, yMm: 0 } },
    checks: [],
    signature: "",
  };
}

let idCounter = 0;
function newId(): string {
  if (typeof crypto !== "undefined" && typeof crypto.randomUUID === "function") return crypto.randomUUID();
  idCounter += 1;
  return `sample-${idCounter}`;
}

/** Copies a result as the bridge would, so the page never holds the stand-in's own objects. */
const copy = <T>(value: T): T => structuredClone(value);

function toggle<T extends { id: string; active: boolean }>(list: T[], id: string): void {
  const record = list.find((item) => item.id === id);
  if (record) record.active = !record.active;
}

function update<T extends { id: string }>(list: T[], id: string, fields: Partial<T>): void {
  const record = list.find((item) => item.id === id);
  if (record) Object.assign(record, fields);
}

function withoutId<T extends { id: string }>(list: T[], id: string): T[] {
  return list.filter((item) => item.id !== id);
}

function cardFields(values: CreditCardValues): Omit<CreditCard, "id" | "active"> {
  const [name, limit, balance, apr, minPayment, annualFee, dueDay, statementDay, annualFeeMonth, annualFeeDay] = values;
  return { name, limit, balance, apr, minPayment, annualFee, annualFeeMonth, annualFeeDay, dueDay, statementDay };
}

function loanFields(values: LoanValues): Omit<Loan, "id" | "active"> {
  const [name, loanType, balance, apr, minPayment, dueDay, totalInstallments, installmentsPaid, paymentAmount, paymentFrequency] = values;
  return { name, loanType, balance, apr, minPayment, dueDay, totalInstallments, installmentsPaid, paymentAmount, paymentFrequency };
}

function noPlan(): PlanData {
  return { id: "", exists: false, needsSettings: false, periodType: "", dateRange: "", startingBalance: 0, weeks: [] };
}

/** A fresh in-memory backend holding the sample household. */
export function createSampleBackend(): BackendOperations {
  const home = sampleHousehold();
  return {
    IsReady: () => false,
    GetVersion: () => "dev",
    GetDBPath: () => "",
    GetDefaultDBPath: () => "",
    SetDatabasePath: () => false,
    RestartApp: () => undefined,
    SaveWindowState: () => undefined,
    ReadClipboardImage: () => ({ mime: "", data: null }),
    SetPrintFileName: () => undefined,

    GetPaydaySettings: () => copy(home.payday),
    SavePaydaySettings: (frequency, day1, day2) => copy((home.payday = { ...home.payday, frequency, day1, day2 })),
    SavePaySchedule: (settings) => copy((home.payday = { ...settings })),
    // The sample household has no calendar of its own: the preview stays empty.
    PreviewPaySchedule: () => [],
    GetCurrency: () => home.currency,
    SetCurrency: (code) => (home.currency = code || "USD"),
    GetToolSettings: () => copy(home.tools),
    SaveToolSettings: (checks, paydown, hourlyRate, homeAffordability, negotiations) =>
      copy((home.tools = { checks, paydown, hourlyRate, homeAffordability, negotiations })),
    GetTagVisibility: () => home.showTags,
    SetTagVisibility: (show) => (home.showTags = show),
    GetStatementDismissed: () => home.statementDismissed,
    SetStatementDismissed: (signature) => (home.statementDismissed = signature),

    GetExpenses: () => copy(home.expenses),
    AddExpense: (name, amount, recurrence, dueDay, dueMonth, tagIDs, anchorDate) => {
      home.expenses.push({ id: newId(), name, amount, recurrence, dueDay, dueMonth, active: true, tagIDs: [...new Set(tagIDs)], ...(anchorDate === undefined ? {} : { anchorDate }) });
      return copy(home.expenses);
    },
    UpdateExpense: (id, name, amount, recurrence, dueDay, dueMonth, tagIDs, anchorDate) => {
      update(home.expenses, id, { name, amount, recurrence, dueDay, dueMonth, tagIDs: [...new Set(tagIDs)], ...(anchorDate === undefined ? {} : { anchorDate }) });
      return copy(home.expenses);
    },
    SetDueDay: (id, dueDay) => (update(home.expenses, id, { dueDay }), copy(home.expenses)),
    SetExpenseAnchorDate: (id, anchorDate) => (update(home.expenses, id, { anchorDate }), copy(home.expenses)),
    ToggleExpenseActive: (id) => (toggle(home.expenses, id), copy(home.expenses)),
    DeleteExpense: (id) => copy((home.expenses = withoutId(home.expenses, id))),
    GetExampleExpenseIDs: () => [],
    RemoveExampleExpenses: () => copy(home.expenses),

    GetTags: () => copy(home.tags),
    AddTag: (name, color) => (home.tags.push({ id: newId(), name, color }), copy(home.tags)),
    UpdateTag: (id, name, color) => (update(home.tags, id, { name, color }), copy(home.tags)),
    DeleteTag: (id) => {
      for (const expense of home.expenses) expense.tagIDs = expense.tagIDs.filter((tagID) => tagID !== id);
      return copy((home.tags = withoutId(home.tags, id)));
    },

    GetIncome: () => copy(home.income),
    AddIncome: (name, amount, recurrence, dueDay, dueMonth, anchorDate) => {
      home.income.push({ id: newId(), name, amount, recurrence, dueDay, dueMonth, active: true, ...(anchorDate === undefined ? {} : { anchorDate }) });
      return copy(home.income);
    },
    UpdateIncome: (id, name, amount, recurrence, dueDay, dueMonth, anchorDate) =>
      (update(home.income, id, { name, amount, recurrence, dueDay, dueMonth, ...(anchorDate === undefined ? {} : { anchorDate }) }), copy(home.income)),
    SetIncomeDueDay: (id, dueDay) => (update(home.income, id, { dueDay }), copy(home.income)),
    SetIncomeAnchorDate: (id, anchorDate) => (update(home.income, id, { anchorDate }), copy(home.income)),
    ToggleIncomeActive: (id) => (toggle(home.income, id), copy(home.income)),
    DeleteIncome: (id) => copy((home.income = withoutId(home.income, id))),

    GetBankAccounts: () => copy(home.accounts),
    AddBankAccount: (name, balance) => (home.accounts.push({ id: newId(), name, balance, active: true }), copy(home.accounts)),
    UpdateBankAccount: (id, name, balance) => (update(home.accounts, id, { name, balance }), copy(home.accounts)),
    ToggleBankAccountActive: (id) => (toggle(home.accounts, id), copy(home.accounts)),
    DeleteBankAccount: (id) => copy((home.accounts = withoutId(home.accounts, id))),

    GetCreditCards: () => copy(home.cards),
    AddCreditCard: (...values) => (home.cards.push({ id: newId(), ...cardFields(values), active: true }), copy(home.cards)),
    UpdateCreditCard: (id, ...values) => (update(home.cards, id, cardFields(values)), copy(home.cards)),
    ToggleCreditCardActive: (id) => (toggle(home.cards, id), copy(home.cards)),
    DeleteCreditCard: (id) => copy((home.cards = withoutId(home.cards, id))),

    GetLoans: () => copy(home.loans),
    AddLoan: (...values) => (home.loans.push({ id: newId(), ...loanFields(values), active: true }), copy(home.loans)),
    UpdateLoan: (id, ...values) => (update(home.loans, id, loanFields(values)), copy(home.loans)),
    MarkInstallmentPaid: (id) => {
      const loan = home.loans.find((item) => item.id === id);
      if (loan && loan.loanType === "bnpl" && loan.installmentsPaid < loan.totalInstallments) {
        loan.installmentsPaid += 1;
        const canDeduct = loan.paymentAmount > 0 && loan.balance >= loan.paymentAmount;
        loan.balance = canDeduct ? loan.balance - loan.paymentAmount : 0;
      }
      return copy(home.loans);
    },
    ToggleLoanActive: (id) => (toggle(home.loans, id), copy(home.loans)),
    DeleteLoan: (id) => copy((home.loans = withoutId(home.loans, id))),

    GetNegotiations: () => copy(home.negotiations),
    SaveNegotiation: (negotiation) => {
      const stored = { ...copy(negotiation), id: negotiation.id || newId() };
      home.negotiations = [stored, ...withoutId(home.negotiations, stored.id)];
      return copy(home.negotiations);
    },
    MergeNegotiations: (intoId, fromId) => {
      const into = home.negotiations.find((item) => item.id === intoId);
      const from = home.negotiations.find((item) => item.id === fromId);
      if (into && from && into !== from) {
        into.accounts.push(...from.accounts);
        into.entries.push(...from.entries);
        home.negotiations = withoutId(home.negotiations, fromId);
      }
      return copy(home.negotiations);
    },
    GetCheckSettings: () => copy(home.checkSettings),
    SaveCheckSettings: (settings) => copy((home.checkSettings = copy(settings))),
    GetCheckLayout: () => copy(home.checkLayout),
    SaveCheckLayout: (layout) => copy((home.checkLayout = copy(layout))),
    GetSignature: () => home.signature,
    SaveSignature: (dataUrl) => ((home.signature = dataUrl), true),
    DeleteSignature: () => ((home.signature = ""), true),
    GetChecks: () => copy(home.checks),
    SaveCheck: (checkNumber, date, payTo, payeeAddress, amount, memo) => {
      home.checks.push({ id: newId(), checkNumber, date, payTo, payeeAddress, amount, memo, createdAt: "" });
      home.checks.sort((a, b) => b.checkNumber - a.checkNumber);
      home.checkSettings.nextNumber = checkNumber + 1;
      return copy(home.checks);
    },
    UpdateCheck: (id, date, payTo, payeeAddress, amount, memo) =>
      (update(home.checks, id, { date, payTo, payeeAddress, amount, memo }), copy(home.checks)),
    DeleteCheck: (id) => copy((home.checks = withoutId(home.checks, id))),

    DeleteNegotiation: (id) => copy((home.negotiations = withoutId(home.negotiations, id))),
    // Entries are kept without attachments: the sample household has no files.
    SaveNegotiationEntry: (entry) => {
      const owner = home.negotiations.find((item) => item.id === entry.negotiationId);
      if (owner) {
        const stored = { ...copy(entry), id: entry.id || newId(), attachments: [] };
        owner.entries = [stored, ...withoutId(owner.entries, stored.id)].sort((a, b) => b.date.localeCompare(a.date));
      }
      return copy(home.negotiations);
    },
    DeleteNegotiationEntry: (id) => {
      for (const item of home.negotiations) item.entries = withoutId(item.entries, id);
      return copy(home.negotiations);
    },
    GetNegotiationThumbnails: () => ({}),
    GetNegotiationAttachment: () => {
      throw new Error("that attachment no longer exists");
    },
    OpenNegotiationAttachment: () => {
      throw new Error("that attachment no longer exists");
    },
    SaveNegotiationAttachmentAs: () => "",
    GetNegotiationLetters: () => copy(home.letters),
    SaveNegotiationLetter: (letter) => {
      const stored = { ...copy(letter), id: letter.id || newId(), status: letter.status || "draft", updatedAt: new Date().toISOString() };
      home.letters = [stored, ...withoutId(home.letters, stored.id)];
      return copy(stored);
    },
    DeleteNegotiationLetter: (id) => copy((home.letters = withoutId(home.letters, id))),
    MarkNegotiationLetterSent: (id, sentOn, sentChannel, sentText) => {
      const letter = home.letters.find((item) => item.id === id);
      if (!letter) throw new Error("that letter no longer exists");
      Object.assign(letter, { status: "sent", sentOn, sentChannel, sentText });
      return copy(letter);
    },
    ReopenNegotiationLetter: (id) => {
      const letter = home.letters.find((item) => item.id === id);
      if (!letter) throw new Error("that letter no longer exists");
      Object.assign(letter, { status: "draft", sentOn: "", sentChannel: "", sentText: "", entryId: "" });
      return copy(letter);
    },
    GetLetterSender: () => copy(home.sender),
    SaveLetterSender: (sender) => copy((home.sender = { ...copy(sender), saved: true })),

    // The sample household has no database file of its own.
    ListDatabases: () => [],
    SwitchDatabase: () => {
      throw new Error("that database file could not be found");
    },
    DeleteDatabase: () => {
      throw new Error("that database file could not be found");
    },
    BackupDatabase: () => "",
    SelectDatabase: () => "",
    GetDBSize: () => "—",
    PrepareTransfer: () => {
      throw new Error("database is not open");
    },
    ImportTransfer: () => {
      throw new Error("transfer data is not valid");
    },
    SaveDatabaseBack: () => {
      throw new Error("database is not open");
    },
    GetFileHandling: () => "browser",
    DownloadBackup: () => {
      throw new Error("database is not open");
    },
    UploadDatabase: () => {
      throw new Error("database is not open");
    },
    SaveExportFile: () => "",
    GetPlanItemDates: () => [],

    // Without the program there is no stored plan: the dashboard shows its
    // welcome or generate form and never calls the plan operations.
    GeneratePlan: noPlan,
    GetCurrentPlan: noPlan,
    TogglePlanItem: noPlan,
    TogglePlanItemDisabled: noPlan,
    EditPlanItem: noPlan,
    AddTemporaryPlanItem: noPlan,
    DeletePlanItem: noPlan,
    MovePlanItem: noPlan,
    ReorderPlanItems: noPlan,
    AdoptLocalPlanMarks: noPlan,
    MarkBillsPaid: noPlan,
    RegeneratePeriod: noPlan,
    ExtendPlan: noPlan,
    ArchivePeriod: noPlan,
    ArchiveEndedPeriods: noPlan,
    DeletePeriod: noPlan,

    // The sample household keeps no history.
    GetUndoState: () => ({ undo: null, redo: null, notKept: null }),
    UndoChange: () => {
      throw new Error("there is nothing to undo");
    },
    RedoChange: () => {
      throw new Error("there is nothing to redo");
    },
  };
}
