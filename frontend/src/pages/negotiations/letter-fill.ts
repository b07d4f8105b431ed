// Letters' placeholders and how they fill: "{Person}", "{Sender address}",
// "{Today}" and the rest take the collector's, the sender's and the date's
// values; what is missing shows by name. Also the long date, the letter's
// print name and the short phrases the letter views use. Pure: every text is
// built as text, and the preview's markup escapes everything the user wrote.
import { escapeHtml } from "../../logic/html";
import { MONTH_NAMES } from "../../logic/dates";
import type { LetterSender, Negotiation, NegotiationLetter } from "../../types";
import { openAccounts, type Money } from "./figures";

export type FieldGroup = "collector" | "sender" | "date";

export const LETTER_FIELDS: ReadonlyArray<{ name: string; group: FieldGroup }> = [
  { name: "Person", group: "collector" },
  { name: "Collector", group: "collector" },
  { name: "Collector address", group: "collector" },
  { name: "Reference", group: "collector" },
  { name: "Original creditor", group: "collector" },
  { name: "Amount claimed", group: "collector" },
  { name: "Accounts", group: "collector" },
  { name: "Sender name", group: "sender" },
  { name: "Sender address", group: "sender" },
  { name: "Sender phone", group: "sender" },
  { name: "Sender email", group: "sender" },
  { name: "Today", group: "date" },
];

const PLACEHOLDER = /\{([^{}\r\n]{1,40})\}/g;

export const CHANNEL_PHRASES: Record<string, string> = {
  letter: "by mail",
  email: "by email",
  portal: "through their portal",
  text: "by text",
};

/** "March 1, 2025". */
export function longDate(date: Date): string {
  return `${MONTH_NAMES[date.getMonth()]} ${date.getDate()}, ${date.getFullYear()}`;
}

/** "{collector}, for {person}", or the collector alone. */
export function collectorLabel(record: Negotiation): string {
  return record.person ? `${record.collector}, for ${record.person}` : record.collector;
}

/** The collector-side values a letter fills in: from its account when it names one, else from the summary. */
export interface LetterContext {
  record: Negotiation;
  reference: string;
  originalCreditor: string;
  claimed: number;
  accounts: string;
}

export function letterContext(letter: Pick<NegotiationLetter, "negotiationId" | "accountId">, records: readonly Negotiation[], money: Money): LetterContext | null {
  const record = letter.negotiationId ? records.find((candidate) => candidate.id === letter.negotiationId) : undefined;
  if (!record) return null;
  const account = letter.accountId ? record.accounts.find((candidate) => candidate.id === letter.accountId) : undefined;
  const open = openAccounts(record);
  const listed = account ? [account] : open.length > 0 ? open : record.accounts;
  const lines = listed.map((item) => {
    const parts = [
      item.originalCreditor,
      item.reference ? `account number ${item.reference}` : "",
      item.claimed > 0 ? `${money(item.claimed)} claimed` : "",
    ].filter(Boolean);
    const line = parts.join(", ");
    return line.charAt(0).toUpperCase() + line.slice(1);
  });
  return {
    record,
    reference: account ? account.reference : record.reference,
    originalCreditor: account ? account.originalCreditor : record.originalCreditor,
    claimed: account ? account.claimed : record.claimed,
    accounts: lines.filter(Boolean).join("\n"),
  };
}

function fieldValue(name: string, context: LetterContext, sender: LetterSender, date: Date, money: Money): string {
  switch (name) {
    case "Person":
      return context.record.person;
    case "Collector":
      return context.record.collector;
    case "Collector address":
      return context.record.address;
    case "Reference":
      return context.reference;
    case "Original creditor":
      return context.originalCreditor;
    case "Amount claimed":
      return context.claimed > 0 ? money(context.claimed) : "";
    case "Accounts":
      return context.accounts;
    case "Sender name":
      return sender.name;
    case "Sender address":
      return sender.address;
    case "Sender phone":
      return sender.phone;
    case "Sender email":
      return sender.email;
    default:
      return longDate(date);
  }
}

export interface Filled {
  /** Plain text, or escaped markup for the preview. */
  text: string;
  missing: string[];
}

export interface FillInput {
  context: LetterContext | null;
  sender: LetterSender;
  date: Date;
  money: Money;
}

/** Fills the placeholders; for the preview the result is markup with every text escaped. */
export function fillLetter(text: string, input: FillInput, forPreview: boolean): Filled {
  const missing: string[] = [];
  const plain = (part: string) => (forPreview ? escapeHtml(part) : part);
  let result = "";
  let last = 0;
  for (const match of text.matchAll(PLACEHOLDER)) {
    const field = LETTER_FIELDS.find((candidate) => candidate.name.toLowerCase() === match[1].trim().toLowerCase());
    if (!field) continue;
    result += plain(text.slice(last, match.index));
    last = (match.index ?? 0) + match[0].length;
    if (field.group === "collector" && !input.context) {
      result += forPreview ? `<span class="neg-field">${escapeHtml(field.name)}</span>` : `[${field.name}]`;
      continue;
    }
    const value = input.context || field.group !== "collector" ? fieldValue(field.name, input.context!, input.sender, input.date, input.money).trim() : "";
    if (value) {
      result += plain(value);
      continue;
    }
    if (!missing.includes(field.name)) missing.push(field.name);
    result += forPreview ? `<span class="neg-missing">${escapeHtml(field.name)}</span>` : `[${field.name}]`;
  }
  result += plain(text.slice(last));
  return { text: result, missing };
}

/** The letter's title and person as a file name: plain dashes, no \ / : * ? " < > |, blanks squeezed; "Letter" when empty. */
export function printName(title: string, person: string): string {
  const name = [title, person]
    .filter((part) => part.trim())
    .join(" - ")
    .replace(/[\u2013\u2014]/g, "-")
    .replace(/[\\/:*?"<>|]/g, "")
    .replace(/\s+/g, " ")
    .trim();
  return name || "Letter";
}

/** WebKitGTK prints without page margins of its own: it gets padding and pixel text instead. */
export function isLinuxWebKit(userAgent: string): boolean {
  return /Linux/.test(userAgent) && !/Chrome|Chromium|Android/.test(userAgent);
}

/** The standalone document a letter prints as. */
export function letterDocument(text: string, title: string, userAgent: string): string {
  const page = isLinuxWebKit(userAgent)
    ? "@page { margin: 0; } body { padding: 67.5px; font-size: 15px; }"
    : "@page { margin: 1in; } body { font-size: 12pt; }";
  return `<!DOCTYPE html><html><head><meta charset="utf-8"><title>${escapeHtml(title)}</title><style>
html, body { background: #fff; color: #111; margin: 0; }
${page}
.letter { font-family: Georgia, "Times New Roman", Times, serif; line-height: 1.45; white-space: pre-wrap; overflow-wrap: anywhere; }
</style></head><body><div class="letter">${escapeHtml(text)}</div></body></html>`;
}

/** Whether the typed title differs from the stored one once squeezed; empty keeps the stored title. */
export function cleanTitle(typed: string, stored: string): string {
  return typed.replace(/\s+/g, " ").trim() || stored;
}

/** The backend strips what trails a body; the typed body stays when only that differs. */
export function sameBody(typed: string, stored: string): boolean {
  return typed.replace(/[ \t\r\n]+$/, "") === stored;
}
