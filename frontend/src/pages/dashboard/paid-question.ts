// "These bills were due before today — already paid?", asked once right
// after a plan is generated with such bills. "Mark them paid" ticks them all
// in one change (one Undo takes it back); "Not yet", Close or Escape leaves
// them as overdue bills and remembers them, so a plan generated again does
// not ask about the same bills. A failure is said inside the question, which
// stays open to try again.
import { api, byId, failureReason, formatMoney, hideDialog, showDialog } from "../../shell";
import type { PlanData, PlanItem } from "../../types";
import { isoDay } from "./forecast";
import { billsToAskAbout, declinedAfter } from "./past-due";
import { inOrder, showPlan } from "./plan-state";

const DECLINED_KEY = "fenrow:pastDueDeclined";

let asked: { bills: PlanItem[]; planStart: string } | null = null;
let marking = false;

function declinedBills(): string[] {
  try {
    const stored: unknown = JSON.parse(localStorage.getItem(DECLINED_KEY) ?? "[]");
    return Array.isArray(stored) ? stored.filter((key): key is string => typeof key === "string") : [];
  } catch {
    return [];
  }
}

function rememberDeclined(keys: string[]): void {
  try {
    localStorage.setItem(DECLINED_KEY, JSON.stringify(keys));
  } catch (error) {
    console.warn(`storing ${DECLINED_KEY}:`, error);
  }
}

function billLine(item: PlanItem): HTMLLIElement {
  const line = document.createElement("li");
  line.className = "dash-paid-item";
  const parts: Array<[string, string]> = [
    ["dash-paid-name", item.name],
    ["dash-paid-day", item.dueDate],
    ["dash-paid-amount", formatMoney(item.amount)],
  ];
  for (const [className, text] of parts) {
    const part = document.createElement("span");
    part.className = className;
    part.textContent = text;
    line.append(part);
  }
  return line;
}

function showError(text: string): void {
  const line = byId("dash-paid-error");
  line.textContent = text;
  line.hidden = text === "";
}

function setBusy(busy: boolean): void {
  marking = busy;
  for (const id of ["dash-paid-yes", "dash-paid-no", "dash-paid-close"]) byId<HTMLButtonElement>(id).disabled = busy;
}

/**
 * Asks about the new plan's bills dated before today, when there are any the
 * user has not already answered for; answers whether the question is open.
 */
export function askAboutPastDueBills(plan: PlanData, now: Date = new Date()): boolean {
  const bills = billsToAskAbout(plan, isoDay(now), new Set(declinedBills()));
  if (bills.length === 0) return false;
  asked = { bills, planStart: plan.weeks?.[0]?.start ?? "" };
  byId("dash-paid-list").replaceChildren(...bills.map(billLine));
  showError("");
  setBusy(false);
  showDialog("dash-paid-modal");
  byId("dash-paid-yes").focus();
  return true;
}

/** After the question, the keyboard goes on at the plan's title. */
function close(): void {
  asked = null;
  hideDialog("dash-paid-modal");
  byId("dash-plan-title").focus();
}

function decline(): void {
  if (asked) rememberDeclined(declinedAfter(declinedBills(), asked.bills, asked.planStart));
  close();
}

async function markPaid(): Promise<void> {
  if (!asked || marking) return;
  const ids = asked.bills.map((item) => item.id);
  setBusy(true);
  try {
    showPlan(await inOrder(() => api.plan.markBillsPaid(ids)));
    setBusy(false);
    close();
  } catch (error) {
    console.error("MarkBillsPaid:", error);
    setBusy(false);
    showError(`Couldn't mark them paid: ${failureReason(error).replace(/\.$/, "")}`);
    byId("dash-paid-yes").focus();
  }
}

export function attachPaidQuestion(): void {
  const dialog = byId<HTMLDialogElement>("dash-paid-modal");
  byId("dash-paid-yes").addEventListener("click", () => void markPaid());
  byId("dash-paid-no").addEventListener("click", decline);
  byId("dash-paid-close").addEventListener("click", decline);
  // Escape is "not yet" too, except while the answer is being stored.
  dialog.addEventListener("cancel", (event) => {
    event.preventDefault();
    if (!marking) decline();
  });
}
