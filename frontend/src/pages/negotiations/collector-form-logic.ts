// The collector form's rules, apart from the DOM: reading the account rows,
// contact details to copy from another record of the same collector, the
// record already kept for this collector and person, and the questions asked
// before merging and deleting.
import { isolate } from "../../logic/html";
import type { AmountReading } from "../../logic/money";
import type { Negotiation, NegotiationAccount } from "../../types";
import { personName } from "./figures";

export interface AccountRowText {
  id: string;
  creditor: string;
  reference: string;
  amount: string;
  resolved: boolean;
}

export interface ReadAccounts {
  accounts: NegotiationAccount[];
  /** Positions (among all rows) of the amounts that are not a valid amount of 0 or more. */
  invalidRows: number[];
}

/** A number must lead the text: "abc" and "$5" are not amounts, "1,250.50" and ".5" are. */
const LEADING_NUMBER = /^[+-]?[.,]?\d/;

/**
 * The accounts the rows hold: blank rows dropped, texts trimmed, amounts read
 * by the display currency's rule (blank = 0). A non-blank amount without a
 * leading number, one the currency's format refuses, or a negative one is invalid.
 */
export function readAccountRows(rows: readonly AccountRowText[], readAmount: (text: string) => AmountReading): ReadAccounts {
  const accounts: NegotiationAccount[] = [];
  const invalidRows: number[] = [];
  rows.forEach((row, index) => {
    const creditor = row.creditor.trim();
    const reference = row.reference.trim();
    const amountText = row.amount.trim();
    if (!creditor && !reference && !amountText) return;
    let claimed = 0;
    if (amountText) {
      const reading = readAmount(amountText);
      if (!LEADING_NUMBER.test(amountText) || !reading.ok || reading.value < 0) invalidRows.push(index);
      else claimed = reading.value;
    }
    accounts.push({ id: row.id, originalCreditor: creditor, reference, claimed, resolved: row.resolved });
  });
  return { accounts, invalidRows };
}

const folded = (text: string) => text.trim().toLowerCase();

/** The first other record of this collector that has contact details to offer. */
export function contactSource(collector: string, records: readonly Negotiation[]): Negotiation | undefined {
  const name = folded(collector);
  if (!name) return undefined;
  return records.find((record) => record.collector.toLowerCase() === name && (record.phone || record.email || record.address));
}

/** The record already kept for this collector and person, when both are filled. */
export function existingRecord(collector: string, person: string, records: readonly Negotiation[]): Negotiation | undefined {
  if (!collector.trim() || !person.trim()) return undefined;
  return records.find((record) => folded(record.collector) === folded(collector) && folded(record.person) === folded(person));
}

export function copiedContactHint(source: Negotiation): string {
  return `Contact details copied from ${isolate(source.collector)} for ${isolate(personName(source))}. Change them if they're different here.`;
}

export function mergeQuestion(record: Negotiation, duplicates: readonly Negotiation[]): string {
  const which = duplicates.length === 1 ? "the other record" : `the ${duplicates.length} other records`;
  return `Merge ${which} for ${isolate(record.collector)} into this one? Accounts, history, attachments and letters move here, notes are added after this one's, and contact details fill in only where this one has none. You can undo this afterwards.`;
}

export function deleteQuestion(record: Negotiation): string {
  const name = record.person ? `${isolate(record.collector)} (for ${isolate(record.person)})` : isolate(record.collector);
  return `Delete ${name}, its accounts, its whole history and its letters? You can undo this afterwards.`;
}

/** Distinct non-empty values in the user's order, for the fields' suggestion lists. */
export function suggestions(values: readonly string[]): string[] {
  return [...new Set(values.filter(Boolean))].sort((a, b) => a.localeCompare(b));
}
