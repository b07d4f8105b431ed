// Reading and filling the fields of the record dialogs. Amounts are read as
// typed amounts in the display currency's format; days and counts as whole numbers.
import { parseWholeNumber } from "../logic/debt-forms";
import { amountFieldText, byId, parseAmount, rateFieldText } from "../shell";

type Field = HTMLInputElement | HTMLSelectElement;

const field = (id: string) => byId<Field>(id);

/** The field's text with surrounding blanks removed. */
export function readText(id: string): string {
  return field(id).value.trim();
}

/** The field read as an amount in the display currency's format; 0 when empty, NaN when refused as ambiguous. */
export function readAmount(id: string): number {
  return parseAmount(field(id).value);
}

/** The field read as a whole number (a day, a month, a count); 0 when empty or not a number. */
export function readWholeNumber(id: string): number {
  return parseWholeNumber(field(id).value);
}

/**
 * Puts a value into a field; for a select, a value it does not offer selects
 * its first choice. A number put into an amount field is written the way
 * readAmount reads it back, in the display currency's format.
 */
export function setField(id: string, value: string | number): void {
  const element = field(id);
  const text = typeof value === "number" && isAmountField(element) ? numberFieldText(element, value) : String(value);
  if (element instanceof HTMLSelectElement && ![...element.options].some((option) => option.value === text)) {
    element.selectedIndex = 0;
    return;
  }
  element.value = text;
}

/** Money (a field behind the currency symbol) shows the currency's decimals, "85,40"; a rate as stored, "22,9". */
function numberFieldText(element: Field, value: number): string {
  return element.closest(".input-group")?.querySelector(".input-prefix") ? amountFieldText(value) : rateFieldText(value);
}

function isAmountField(element: Field): boolean {
  return element instanceof HTMLInputElement && element.inputMode === "decimal";
}

/** A number for setField, or an empty field when it is 0 (not set). */
export function blankWhenZero(value: number): number | "" {
  return value ? value : "";
}

/** Empties the fields. */
export function clearFields(...ids: string[]): void {
  for (const id of ids) field(id).value = "";
}
