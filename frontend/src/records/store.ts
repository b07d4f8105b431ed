// The record lists the pages keep in memory, and what is redrawn when one of
// them changes. Every mutating backend operation answers with the fresh full
// list of its kind; storing it here replaces the page's copy and redraws the
// pages that show it or compute from it.
import { api, currentPage, failureReason, hasBackend, keepingRowFocus, redrawPage, showChangeDetail, showNotice, state, type PageName } from "../shell";
import type { BankAccount, CreditCard, Expense, Income, Loan, PlanData, Tag } from "../types";
import { planChangeNote } from "./plan-follow";

export interface RecordLists {
  expenses: Expense[];
  income: Income[];
  accounts: BankAccount[];
  cards: CreditCard[];
  loans: Loan[];
  tags: Tag[];
}
export type RecordKind = keyof RecordLists;

/**
 * The pages drawn from each list, besides the page of the list itself. The
 * expense page compares spending with income and debt payments, and filters
 * by tag.
 */
const DEPENDENT_PAGES: Record<RecordKind, PageName[]> = {
  expenses: ["expenses"],
  income: ["income", "expenses"],
  accounts: ["accounts"],
  cards: ["cards", "expenses"],
  loans: ["loans", "expenses"],
  tags: ["expenses"],
};

/** Pages that compute from every record list but are redrawn only while showing. */
const REDRAWN_WHEN_SHOWING: PageName[] = ["health"];

const storedListeners: Array<{ kind: RecordKind; redraw: () => void }> = [];

/**
 * Adds something to redraw whenever a list of this kind is stored, for what
 * is not a page of its own (the tag list on the settings page, the plan).
 */
export function onRecordsStored(kind: RecordKind, redraw: () => void): void {
  storedListeners.push({ kind, redraw });
}

function redrawSafely(label: string, redraw: () => void): void {
  try {
    redraw();
  } catch (error) {
    console.error(`redrawing ${label}:`, error);
  }
}

/**
 * Replaces the page's copy of a list (a non-list answer counts as empty) and
 * redraws what depends on it: the page showing at once, the others when shown.
 */
export function storeRecords<K extends RecordKind>(kind: K, list: RecordLists[K]): void {
  (state as RecordLists)[kind] = Array.isArray(list) ? list : ([] as unknown as RecordLists[K]);
  const pages = [...DEPENDENT_PAGES[kind], ...REDRAWN_WHEN_SHOWING.filter((page) => page === currentPage())];
  keepingRowFocus(() => {
    for (const page of pages) redrawPage(page);
    for (const listener of storedListeners) {
      if (listener.kind === kind) redrawSafely(kind, listener.redraw);
    }
  });
}

/** What the window's notice says when an action outside a dialog failed. */
function failedActionNotice(label: string, reason: string): string {
  if (label.startsWith("Delete")) return `Couldn't delete: ${reason}`;
  if (label.startsWith("Toggle")) return `Couldn't pause or resume: ${reason}`;
  return `Couldn't save: ${reason}`;
}

/** The records whose changes the backend carries into the plan's periods still ahead. */
const PLAN_KINDS: ReadonlySet<RecordKind> = new Set(["expenses", "income", "cards", "loans"]);

async function planNow(): Promise<PlanData | null> {
  try {
    return await api.plan.current();
  } catch (error) {
    console.warn("GetCurrentPlan:", error);
    return null;
  }
}

/** Says what a record change did to the plan, naming the record from the lists before and after. */
function notePlanChange<K extends RecordKind>(kind: K, before: PlanData | null, after: PlanData | null, oldList: RecordLists[K]): void {
  const records = [...(state as RecordLists)[kind], ...oldList] as Array<{ id: string; name: string }>;
  const note = planChangeNote(before, after, (refId) => records.find((record) => record.id === refId)?.name ?? "");
  if (note) showChangeDetail(note.alone, note.after);
}

/**
 * Runs a backend operation that answers with a fresh list, stores the list
 * and redraws. Returns false when the call itself failed (the bridge
 * rejected it): the list in memory is kept and redrawn, so a switch or a
 * field the user just changed shows what is stored again, and the reason is
 * handed to `onFailure` (a dialog shows it inside), or else shown in the
 * window's notice.
 */
export function applyRecordChange<K extends RecordKind>(
  kind: K,
  label: string,
  call: () => Promise<RecordLists[K]>,
  onFailure: (reason: string) => void = (reason) => showNotice(failedActionNotice(label, reason)),
): Promise<boolean> {
  const turn = changesInTurn.then(() => changeAndStore(kind, label, call, onFailure));
  changesInTurn = turn.catch(() => undefined);
  return turn;
}

/**
 * Record changes run one after another: each answers the whole list as it
 * stood after it, so an answer overtaken by a later change's would bring back
 * what that change removed.
 */
let changesInTurn: Promise<unknown> = Promise.resolve();

async function changeAndStore<K extends RecordKind>(
  kind: K,
  label: string,
  call: () => Promise<RecordLists[K]>,
  onFailure: (reason: string) => void,
): Promise<boolean> {
  const followsPlan = PLAN_KINDS.has(kind) && hasBackend();
  const planBefore = followsPlan ? await planNow() : null;
  const oldList = (state as RecordLists)[kind];
  let list: RecordLists[K];
  try {
    list = await call();
  } catch (error) {
    console.warn(`${label}:`, error);
    storeRecords(kind, (state as RecordLists)[kind]);
    onFailure(failureReason(error));
    return false;
  }
  storeRecords(kind, list);
  // The change is saved and shown: a dialog may close now. What it did to the
  // plan follows once the plan is read again.
  if (followsPlan && planBefore?.exists) void planNow().then((planAfter) => notePlanChange(kind, planBefore, planAfter, oldList));
  return true;
}
