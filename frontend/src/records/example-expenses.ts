// The starter expenses a new database comes with: the page knows which are
// still exactly as created (the backend tells), marks them as examples on
// the expense page, and offers to remove them all at once from the welcome.
import { applyRecordChange, onRecordsStored } from "./store";
import { api, confirmAction, hasBackend, keepingRowFocus, redrawPage, state, type PageModule } from "../shell";

let exampleIds = new Set<string>();

export function isExampleExpense(id: string): boolean {
  return exampleIds.has(id);
}

export function exampleExpenseCount(): number {
  return state.expenses.filter((expense) => exampleIds.has(expense.id)).length;
}

/** Asks the backend which expenses are still examples and redraws what shows them. */
export async function refreshExampleExpenses(): Promise<void> {
  if (!hasBackend()) return;
  let fresh: Set<string>;
  try {
    fresh = new Set(await api.expenses.exampleIds());
  } catch (error) {
    console.warn("GetExampleExpenseIDs:", error);
    return;
  }
  // This answer arrives after the list's own redraw, which already put the
  // focus back: redraw again only when a mark changed, and keep the user's place.
  const unchanged = fresh.size === exampleIds.size && [...fresh].every((id) => exampleIds.has(id));
  exampleIds = fresh;
  if (unchanged) return;
  keepingRowFocus(() => {
    redrawPage("expenses");
    redrawPage("dashboard");
  });
}

/** Asks, then removes every expense still as created, in one change. */
export function removeExampleExpenses(): void {
  const count = exampleExpenseCount();
  confirmAction(`Remove the ${count} example ${count === 1 ? "expense" : "expenses"}? Expenses you added or changed stay.`, "Remove", () =>
    applyRecordChange("expenses", "Delete example expenses", () => api.expenses.removeExamples()),
  );
}

/**
 * Keeps the marks current from start (the dashboard's welcome counts them
 * before the expense page was ever shown): every stored expense list may have
 * added, edited or removed an example.
 */
export const exampleExpenseMarks: PageModule = {
  attach() {
    onRecordsStored("expenses", () => void refreshExampleExpenses());
    void refreshExampleExpenses();
  },
};
