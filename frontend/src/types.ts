// The records the page exchanges with the backend, with the JSON keys the
// backend uses. Every list the backend returns is an array, never null.

/** How often an amount comes back. Expenses and income each offer a subset. */
export type Recurrence = "daily" | "weekly" | "biweekly" | "monthly" | "quarterly" | "yearly" | "once";

export interface Expense {
  id: string;
  name: string;
  amount: number;
  recurrence: string;
  /** Day of the month, or weekday 1 = Monday … 7 = Sunday for weekly ones; 0 = not set. */
  dueDay: number;
  /** Month 1–12 for yearly and quarterly expenses; 0 = not set. */
  dueMonth: number;
  active: boolean;
  tagIDs: string[];
  /** Bi-weekly: one due date (YYYY-MM-DD) its every-14-days cycle is counted from; empty when unset. */
  anchorDate?: string;
}

export interface Tag {
  id: string;
  name: string;
  /** A colour as the colour picker gives it, such as "#6366f1". */
  color: string;
}

export interface Income {
  id: string;
  name: string;
  amount: number;
  recurrence: string;
  dueDay: number;
  dueMonth: number;
  active: boolean;
  /** Bi-weekly: one pay date (YYYY-MM-DD) its every-14-days cycle is counted from; empty when unset. */
  anchorDate?: string;
}

export interface BankAccount {
  id: string;
  name: string;
  balance: number;
  active: boolean;
}

export interface CreditCard {
  id: string;
  name: string;
  limit: number;
  balance: number;
  /** Percent: 24.99 means 24.99 %; 0 = not given. */
  apr: number;
  /** From the statement; 0 = not given, the plan then estimates one. */
  minPayment: number;
  annualFee: number;
  annualFeeMonth: number;
  annualFeeDay: number;
  dueDay: number;
  statementDay: number;
  active: boolean;
}

export type LoanType = "standard" | "bnpl";

export interface Loan {
  id: string;
  name: string;
  loanType: string;
  /** Standard: the balance owed; buy now, pay later: what was left when last saved. */
  balance: number;
  apr: number;
  /** Standard: the minimum monthly payment; buy now, pay later: the amount per payment. */
  minPayment: number;
  dueDay: number;
  active: boolean;
  totalInstallments: number;
  installmentsPaid: number;
  paymentAmount: number;
  /** "weekly", "biweekly" or "monthly" for buy now, pay later plans. */
  paymentFrequency: string;
}

export type PayFrequency = "" | "monthly" | "weekly" | "biweekly" | "fortnightly";

export interface PaydaySettings {
  /** Empty while no schedule has been set. */
  frequency: string;
  /** Monthly: day of month; weekly: weekday 1–7; biweekly: the first of two days of the month. */
  day1: number;
  /** Biweekly: the second day of the month; otherwise 0. */
  day2: number;
  /** Fortnightly: one payday (YYYY-MM-DD) the 14-day cycle is counted from; empty when unset. */
  anchor?: string;
  /** "" or "before-weekend": a payday on Saturday or Sunday is paid the Friday before. */
  adjust?: string;
}

export interface ToolSettings {
  checks: boolean;
  paydown: boolean;
  hourlyRate: boolean;
  homeAffordability: boolean;
  negotiations: boolean;
}

export interface WindowState {
  width: number;
  height: number;
  maximized: boolean;
}

export interface ClipboardImage {
  mime: string;
  /** The image's bytes as Base64, or null when the clipboard holds no image. */
  data: string | null;
}

export interface NegotiationAccount {
  id: string;
  originalCreditor: string;
  reference: string;
  claimed: number;
  resolved: boolean;
}

export interface NegotiationAttachment {
  id: string;
  entryId: string;
  name: string;
  mime: string;
  /** Bytes of the content. */
  size: number;
  hasThumb: boolean;
  createdAt: string;
}

export interface NegotiationEntry {
  id: string;
  negotiationId: string;
  accountId: string;
  /** YYYY-MM-DD */
  date: string;
  direction: string;
  channel: string;
  summary: string;
  offerAmount: number;
  offerPayments: number;
  offerStatus: string;
  deadline: string;
  deadlineLabel: string;
  deadlineDone: boolean;
  createdAt: string;
  attachments: NegotiationAttachment[];
}

export interface Negotiation {
  id: string;
  person: string;
  collector: string;
  accounts: NegotiationAccount[];
  reference: string;
  originalCreditor: string;
  claimed: number;
  status: string;
  nextStep: string;
  phone: string;
  email: string;
  address: string;
  notes: string;
  createdAt: string;
  updatedAt: string;
  /** Newest first. */
  entries: NegotiationEntry[];
}

/** An attachment sent with an entry save; both byte fields as Base64. */
export interface NewNegotiationAttachment {
  name: string;
  mime: string;
  data: string;
  thumb: string;
}

/** One attachment's content, for viewing. */
export interface NegotiationAttachmentFile {
  name: string;
  mime: string;
  size: number;
  dataUrl: string;
}

export interface NegotiationLetter {
  id: string;
  /** Empty for a library letter. */
  negotiationId: string;
  accountId: string;
  title: string;
  body: string;
  /** "draft" or "sent" */
  status: string;
  sentOn: string;
  sentChannel: string;
  sentText: string;
  entryId: string;
  createdAt: string;
  updatedAt: string;
}

export interface LetterSender {
  name: string;
  address: string;
  phone: string;
  email: string;
  saved: boolean;
}

/** One database file of the catalogue. */
export interface DatabaseInfo {
  path: string;
  name: string;
  origin: string;
  sizeBytes: number;
  size: string;
  createdAt: string;
  updatedAt: string;
  active: boolean;
  isDefault: boolean;
  removable: boolean;
  schemaVersion: number;
  compatible: boolean;
}

/** A database packed for another installation. */
export interface TransferPayload {
  /** The package in standard Base64. */
  data: string;
  size: number;
  dbSize: number;
  transferID: number;
  sourceName: string;
}

/** How files reach the user: the window's file dialogs, or the browser's downloads and uploads. */
export type FileHandling = "dialogs" | "browser";

/** A file for the browser to download. */
export interface DownloadFile {
  name: string;
  /** The bytes in standard Base64. */
  data: string;
}

// ---- The pay-period plan, as the plan operations return it ----

/** One item of a period: a bill, a debt payment, an income, or a separator line. */
export interface PlanItem {
  id: string;
  /** "expense", "income" or "separator". */
  kind: string;
  /** The period index (not the visible number). */
  week: number;
  /** The record the item came from; empty for items added by hand. */
  refId: string;
  name: string;
  /** As the record's, or "once" for items added by hand. */
  recurrence: string;
  dueDay: number;
  dueMonth: number;
  sortOrder: number;
  amount: number;
  paid: boolean;
  disabled: boolean;
  /** Where the item falls in its period, e.g. "Fri, Jan 2nd"; may be empty. */
  dueDate: string;
  /** The day this occurrence is due (YYYY-MM-DD), kept when it is moved; empty when it has none. */
  dueOn?: string;
  /** An expense moved into a period that starts after its due day; dueDate then names that day. */
  late?: boolean;
  /** The day every figure counts the item on (YYYY-MM-DD): its due day in its period, else the period's first day. */
  countsOn?: string;
}

/** Where a plan item falls, as dates (YYYY-MM-DD). */
export interface PlanItemDate {
  id: string;
  periodStart: string;
  /** The period's last day. */
  periodEnd: string;
  /**
   * The day it is meant to be paid or received: its own day, or for an item
   * moved out of its period the first day of the period it is in now. Empty
   * when the item has no date of its own (added by hand, daily).
   */
  dueOn: string;
  /** The day this occurrence of its record fell due, kept when it is moved; empty as dueOn is. */
  occursOn: string;
}

/** One visible period of the plan. */
export interface WeekData {
  /** 1-based among the visible periods. */
  weekNum: number;
  /** The index every period operation takes. */
  periodIdx: number;
  label: string;
  modified: boolean;
  /** Expenses and separators, in display order. */
  expenses: PlanItem[];
  income: PlanItem[];
  /** First day, YYYY-MM-DD (absent from older hosts). */
  start?: string;
  /** The day after the last, YYYY-MM-DD. */
  end?: string;
}

export interface PlanData {
  id: string;
  exists: boolean;
  /** No plan can be made until a payday schedule is set. */
  needsSettings: boolean;
  periodType: string;
  dateRange: string;
  /** The active bank accounts' balances at the moment of the call. */
  startingBalance: number;
  /** May be null when there is no plan. */
  weeks: WeekData[] | null;
}

// ---- Check writer ----

export interface CheckSettings {
  accountName: string;
  accountAddress: string;
  accountCity: string;
  accountState: string;
  accountZip: string;
  bankName: string;
  routingNumber: string;
  accountNumber: string;
  nextNumber: number;
}

export type CheckVisibilityKey =
  | "acctName" | "acctAddr" | "bankName" | "micr" | "checkNumber" | "date"
  | "payTo" | "payeeAddr" | "amount" | "words" | "memo" | "sig";

export interface CheckPos {
  top: number;
  left: number;
}

export interface CheckLayout {
  visible: Partial<Record<CheckVisibilityKey, boolean>>;
  positions: Record<string, CheckPos>;
  fontSizes?: Record<string, number> | null;
  /** Printer calibration in millimetres (right and down positive), applied only when printing. */
  printOffset?: { xMm: number; yMm: number };
}

export interface Check {
  id: string;
  checkNumber: number;
  date: string;
  payTo: string;
  payeeAddress: string;
  amount: number;
  memo: string;
  createdAt: string;
}

/** One change the user made, as the undo history offers it. */
export interface HistoryStep {
  id: number;
  /** "Deleted Rent" */
  label: string;
}

/** What Ctrl+Z and Ctrl+Shift+Z would do now; null when nothing. */
export interface UndoState {
  undo: HistoryStep | null;
  redo: HistoryStep | null;
  /** The latest change, when it was too large to keep (the history before it is gone too). */
  notKept: HistoryStep | null;
}
