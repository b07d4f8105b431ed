// The due-date fields that the expense and income dialogs share: which group
// of fields a recurrence shows, filling them from a record, and reading them
// back with the checks the dialogs make.
import { readDayOfMonth } from "../logic/debt-forms";
import { blankWhenZero, clearFields, readWholeNumber, setField } from "./fields";
import { byId } from "../shell";
import { isoWeekday } from "../logic/dates";
import { RECURRENCE_EXPLANATIONS } from "../logic/recurrence";

/** The dialog's id prefix ("exp" or "inc") and the recurrences that use its month-and-day group. */
export interface DueFieldsForm {
  prefix: string;
  datedRecurrences: readonly string[];
}

export interface DueValues {
  dueDay: number;
  dueMonth: number;
}

/** Shows the group of fields the recurrence needs: a day of the month, a weekday, or a month and day. */
export function showDueGroup(form: DueFieldsForm, recurrence: string): void {
  const { prefix } = form;
  byId(`${prefix}-monthly-group`).hidden = recurrence !== "monthly";
  byId(`${prefix}-weekly-group`).hidden = recurrence !== "weekly" && recurrence !== "biweekly";
  byId(`${prefix}-yearly-group`).hidden = !form.datedRecurrences.includes(recurrence);
  byId(`${prefix}-anchor-group`).hidden = recurrence !== "biweekly";
  byId(`${prefix}-recurrence-hint`).textContent = RECURRENCE_EXPLANATIONS[recurrence] ?? "";
}

/** The weekday of a YYYY-MM-DD day, 1 = Monday; 0 when the text is no such day. */
function weekdayOf(isoDay: string): number {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(isoDay);
  if (!match) return 0;
  return isoWeekday(new Date(Number(match[1]), Number(match[2]) - 1, Number(match[3])));
}

/** Keeps the weekday choice in step with a "Next on" date as the user picks it. */
export function followAnchorWeekday(form: DueFieldsForm): void {
  const weekday = weekdayOf(byId<HTMLInputElement>(`${form.prefix}-anchor`).value);
  if (weekday > 0) setField(`${form.prefix}-dow`, weekday);
}

/** The "Next on" date to store for the recurrence: "" unless it is bi-weekly. */
export function readAnchor(form: DueFieldsForm, recurrence: string): string {
  return recurrence === "biweekly" ? byId<HTMLInputElement>(`${form.prefix}-anchor`).value : "";
}

/** Fills the due fields from a record (or empties them for a new one); weekday Monday and month 0 by default. */
export function fillDueFields(form: DueFieldsForm, record: (DueValues & { recurrence: string; anchorDate?: string }) | null): void {
  const { prefix } = form;
  clearFields(`${prefix}-due-day`, `${prefix}-due-day-yr`, `${prefix}-anchor`);
  setField(`${prefix}-dow`, 1);
  setField(`${prefix}-due-month`, 0);
  if (!record) return;
  const { recurrence, dueDay, dueMonth } = record;
  setField(`${prefix}-anchor`, recurrence === "biweekly" ? record.anchorDate ?? "" : "");
  if (recurrence === "monthly") setField(`${prefix}-due-day`, blankWhenZero(dueDay));
  else if (recurrence === "weekly" || recurrence === "biweekly") setField(`${prefix}-dow`, dueDay || 1);
  else if (form.datedRecurrences.includes(recurrence)) {
    setField(`${prefix}-due-month`, dueMonth);
    setField(`${prefix}-due-day-yr`, blankWhenZero(dueDay));
  }
}

/**
 * The due day and month to store for the recurrence, or the id of the error
 * line to show. The day of a monthly record is optional (0 when empty).
 */
export function readDueFields(form: DueFieldsForm, recurrence: string): DueValues | { error: string } {
  const { prefix } = form;
  if (recurrence === "monthly") {
    // A number field answers "" for text it cannot read; that is no empty field.
    const field = byId<HTMLInputElement>(`${prefix}-due-day`);
    const day = field.validity.badInput ? Number.NaN : readDayOfMonth(field.value);
    return Number.isNaN(day) ? { error: `${prefix}-err-due-day` } : { dueDay: day, dueMonth: 0 };
  }
  if (recurrence === "weekly" || recurrence === "biweekly") {
    const weekday = readWholeNumber(`${prefix}-dow`);
    return weekday < 1 ? { error: `${prefix}-err-dow` } : { dueDay: weekday, dueMonth: 0 };
  }
  if (form.datedRecurrences.includes(recurrence)) {
    const month = readWholeNumber(`${prefix}-due-month`);
    const day = readWholeNumber(`${prefix}-due-day-yr`);
    return month < 1 || day < 1 || day > 31 ? { error: `${prefix}-err-yearly` } : { dueDay: day, dueMonth: month };
  }
  return { dueDay: 0, dueMonth: 0 };
}
