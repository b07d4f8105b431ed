// What the negotiations page says about collectors, computed from the
// negotiation list alone: labels, short and relative dates, deadlines and
// what is due, offers and their terms, account labels, and the order of
// the collector list. Pure: "now" and the money formatter come in as arguments.
import { MONTH_SHORT_NAMES } from "../../logic/dates";
import { percentText } from "../../logic/local-numbers";
import type { Negotiation, NegotiationAccount, NegotiationEntry } from "../../types";

export type Money = (amount: number) => string;

export const STATUS_LABELS: Record<string, string> = {
  open: "Open",
  disputed: "Disputed",
  negotiating: "Negotiating",
  agreed: "Agreed",
  resolved: "Resolved",
  closed: "Closed",
};

export const OFFER_STATUS_LABELS: Record<string, string> = {
  open: "Open",
  accepted: "Accepted",
  declined: "Declined",
  countered: "Countered",
  expired: "Expired",
};

const KIND_LABELS: Record<string, [fromThem: string, fromUs: string]> = {
  letter: ["Letter from them", "Letter we sent"],
  phone: ["They called", "We called"],
  email: ["Email from them", "Email we sent"],
  portal: ["Portal message from them", "Portal message we sent"],
  text: ["Text from them", "Text we sent"],
  court: ["Court papers from them", "Court filing we made"],
};

/** "Letter from them", "We called", "Note", or "Contact" for anything else. */
export function entryKindLabel(entry: Pick<NegotiationEntry, "direction" | "channel">): string {
  if (entry.direction === "note") return "Note";
  const labels = KIND_LABELS[entry.channel];
  if (!labels) return "Contact";
  if (entry.direction === "them") return labels[0];
  if (entry.direction === "us") return labels[1];
  return "Contact";
}

export function statusLabel(status: string): string {
  return STATUS_LABELS[status] ?? status;
}

export function isFinished(record: Pick<Negotiation, "status">): boolean {
  return record.status === "resolved" || record.status === "closed";
}

// ---- Dates ----

/** The local calendar day a value begins with (YYYY-MM-DD, also a timestamp's date part), or null. */
export function dateOf(value: string | null | undefined): Date | null {
  const match = /^(\d{4})-(\d{2})-(\d{2})/.exec(value ?? "");
  if (!match) return null;
  const date = new Date(Number(match[1]), Number(match[2]) - 1, Number(match[3]));
  return Number.isNaN(date.getTime()) ? null : date;
}

/** Today's local date as YYYY-MM-DD. */
export function todayText(now: Date): string {
  return isoDay(now);
}

export function isoDay(date: Date): string {
  const two = (n: number) => String(n).padStart(2, "0");
  return `${date.getFullYear()}-${two(date.getMonth() + 1)}-${two(date.getDate())}`;
}

const DAY_MS = 86_400_000;

/** Whole days from today to the value's day (negative when past), or null without a date. */
export function daysUntil(value: string, now: Date): number | null {
  const day = dateOf(value);
  if (!day) return null;
  const today = new Date(now.getFullYear(), now.getMonth(), now.getDate());
  return Math.round((day.getTime() - today.getTime()) / DAY_MS);
}

/** "Mar 1", or "Mar 1, 2024" in another year; empty without a date. */
export function shortDate(value: string, now: Date): string {
  const day = dateOf(value);
  if (!day) return "";
  const text = `${MONTH_SHORT_NAMES[day.getMonth()]} ${day.getDate()}`;
  return day.getFullYear() === now.getFullYear() ? text : `${text}, ${day.getFullYear()}`;
}

const plural = (n: number, word: string) => `${n} ${word}${n === 1 ? "" : "s"}`;

export interface DueText {
  text: string;
  /** "neg-overdue", "neg-soon" or "". */
  className: string;
}

/** "3 days overdue", "Today", "Tomorrow", "In 5 days", with the class that colours it. */
export function dueText(deadline: string, now: Date): DueText {
  const days = daysUntil(deadline, now);
  if (days === null) return { text: "", className: "" };
  if (days < 0) return { text: `${plural(-days, "day")} overdue`, className: "neg-overdue" };
  if (days === 0) return { text: "Today", className: "neg-soon" };
  if (days === 1) return { text: "Tomorrow", className: "neg-soon" };
  return { text: `In ${days} days`, className: days <= 7 ? "neg-soon" : "" };
}

/** "in 3 days", "today", "yesterday", "4 days ago"; empty without a date. */
export function relativeText(value: string, now: Date): string {
  const days = daysUntil(value, now);
  if (days === null) return "";
  if (days > 0) return `in ${plural(days, "day")}`;
  if (days === 0) return "today";
  if (days === -1) return "yesterday";
  return `${-days} days ago`;
}

// ---- People and accounts ----

export function personName(record: Pick<Negotiation, "person">): string {
  return record.person || "an unnamed person";
}

/** "{creditor} ({reference})", the creditor, "Account {reference}", or "Account {position}" from 1. */
export function accountLabel(account: Pick<NegotiationAccount, "originalCreditor" | "reference">, index: number): string {
  const { originalCreditor: creditor, reference } = account;
  if (creditor && reference) return `${creditor} (${reference})`;
  if (creditor) return creditor;
  if (reference) return `Account ${reference}`;
  return `Account ${index + 1}`;
}

/** "about {account label}" when the collector has several accounts and the id is one of them. */
export function aboutText(record: Negotiation, accountId: string): string {
  if (record.accounts.length < 2 || !accountId) return "";
  const index = record.accounts.findIndex((account) => account.id === accountId);
  return index < 0 ? "" : `about ${accountLabel(record.accounts[index], index)}`;
}

/** What an offer is measured against: that account's claim, else the collector's summary claim. */
export function claimedBasis(record: Negotiation, accountId: string): number {
  const account = accountId ? record.accounts.find((candidate) => candidate.id === accountId) : undefined;
  return account ? account.claimed : record.claimed;
}

export function openAccounts(record: Negotiation): NegotiationAccount[] {
  return record.accounts.filter((account) => !account.resolved);
}

const sameText = (a: string, b: string) => a.trim().toLowerCase() === b.trim().toLowerCase();

/** The other records for the same collector and person (case and surrounding blanks ignored). */
export function duplicatesOf(record: Negotiation, all: readonly Negotiation[]): Negotiation[] {
  return all.filter((other) => other.id !== record.id && sameText(other.collector, record.collector) && sameText(other.person, record.person));
}

// ---- History ----

/** The newest entry with an offer (from that direction, when one is given). */
export function latestOffer(record: Negotiation, direction?: string): NegotiationEntry | undefined {
  return record.entries.find((entry) => entry.offerAmount > 0 && (direction === undefined || entry.direction === direction));
}

/** Entries with a deadline not yet handled, soonest first. */
export function openDeadlines(record: Negotiation): NegotiationEntry[] {
  return record.entries.filter((entry) => entry.deadline && !entry.deadlineDone).sort((a, b) => compareText(a.deadline, b.deadline));
}

export function nextDeadline(record: Negotiation): NegotiationEntry | undefined {
  return openDeadlines(record)[0];
}

export function lastContact(record: Negotiation): NegotiationEntry | undefined {
  return record.entries.find((entry) => entry.direction !== "note");
}

/** Their latest offer is the newest of all and still open: the user owes an answer. */
export function hasOfferToAnswer(record: Negotiation): boolean {
  const offer = latestOffer(record);
  return offer !== undefined && offer.direction === "them" && offer.offerStatus === "open";
}

/** The offer as a share of the basis, rounded to a whole percent; null without a basis. */
export function offerPercent(amount: number, basis: number): number | null {
  return basis > 0 ? Math.round((amount / basis) * 100) : null;
}

/** "3 payments of $400.00 · 40% of claimed", or "lump sum". */
export function offerTerms(entry: NegotiationEntry, basis: number, money: Money): string {
  const parts = [entry.offerPayments > 1 ? `${entry.offerPayments} payments of ${money(entry.offerAmount / entry.offerPayments)}` : "lump sum"];
  const percent = offerPercent(entry.offerAmount, basis);
  if (percent !== null) parts.push(`${percentText(percent)} of claimed`);
  return parts.join(" · ");
}

const LABEL_LINE_MAX = 70;
const LABEL_LINE_CUT = 67;

/** What a deadline is for: its own label, the offer it answers, the summary's first line, or "Deadline". */
export function deadlineLabel(entry: NegotiationEntry, money: Money): string {
  if (entry.deadlineLabel) return entry.deadlineLabel;
  if (entry.offerAmount > 0) {
    return entry.direction === "us" ? `Their answer to our ${money(entry.offerAmount)} offer` : `Answer their ${money(entry.offerAmount)} offer`;
  }
  const line = entry.summary.trim().split("\n")[0] ?? "";
  if (line) return line.length > LABEL_LINE_MAX ? `${line.slice(0, LABEL_LINE_CUT).trimEnd()}…` : line;
  return "Deadline";
}

// ---- The collector list ----

function compareText(a: string, b: string): number {
  return a < b ? -1 : a > b ? 1 : 0;
}

/** The day of the newest entry, or without entries the day the record was added. */
export function lastActivity(record: Negotiation): string {
  return record.entries[0]?.date ?? record.createdAt.slice(0, 10);
}

/**
 * Unfinished before finished, then the soonest next deadline (none last),
 * then the most recent activity, then the collector's name in the user's order.
 */
export function collectorOrder(records: readonly Negotiation[]): Negotiation[] {
  const keyed = records.map((record) => ({
    record,
    finished: isFinished(record) ? 1 : 0,
    deadline: nextDeadline(record)?.deadline ?? "9999",
    activity: lastActivity(record),
  }));
  keyed.sort(
    (a, b) =>
      a.finished - b.finished ||
      compareText(a.deadline, b.deadline) ||
      compareText(b.activity, a.activity) ||
      a.record.collector.localeCompare(b.record.collector),
  );
  return keyed.map((item) => item.record);
}

export interface PersonOption {
  value: string;
  label: string;
}

/** The person filter's choices; empty when fewer than two distinct persons exist (the filter is hidden). */
export function personFilterOptions(records: readonly Negotiation[]): PersonOption[] {
  const persons = [...new Set(records.map((record) => record.person))];
  if (persons.length < 2) return [];
  const named = persons.filter(Boolean).sort((a, b) => a.localeCompare(b));
  const options: PersonOption[] = [{ value: "all", label: "For everyone" }];
  if (persons.includes("")) options.push({ value: "self", label: "No name entered" });
  for (const person of named) options.push({ value: `p:${person}`, label: `For ${person}` });
  return options;
}

export function passesPersonFilter(record: Negotiation, filter: string): boolean {
  if (filter === "all") return true;
  if (filter === "self") return record.person === "";
  return filter === `p:${record.person}`;
}

/** Whether the search text occurs in the collector, the person, or any account's creditor or reference. */
export function matchesSearch(record: Negotiation, search: string): boolean {
  const needle = search.trim().toLowerCase();
  if (!needle) return true;
  const haystack = [
    record.collector,
    record.person,
    personName(record),
    ...record.accounts.flatMap((account) => [account.originalCreditor, account.reference]),
  ];
  return haystack.some((text) => text.toLowerCase().includes(needle));
}

export interface ListFilter {
  person: string;
  search: string;
  showFinished: boolean;
}

/** The rows of the collector table, in collector order. */
export function tableRecords(records: readonly Negotiation[], filter: ListFilter): Negotiation[] {
  return collectorOrder(
    records.filter(
      (record) =>
        passesPersonFilter(record, filter.person) && (filter.showFinished || !isFinished(record)) && matchesSearch(record, filter.search),
    ),
  );
}

export interface EmptyState {
  title: string;
  text: string;
  offerAdd: boolean;
}

/** What the list says when its table has no rows, or null when it has some. */
export function emptyState(records: readonly Negotiation[], filter: ListFilter, rowCount: number): EmptyState | null {
  if (rowCount > 0) return null;
  if (records.length === 0) {
    return {
      title: "No collectors yet",
      text:
        "When a debt collector contacts you, or someone you're helping, add them here with the accounts they hold. Log each letter, call and offer as it comes in, and the deadlines they set will line up at the top of this page.",
      offerAdd: true,
    };
  }
  const filtered = records.filter((record) => passesPersonFilter(record, filter.person));
  if (!filter.search.trim() && !filter.showFinished && filtered.length > 0 && filtered.every(isFinished)) {
    return { title: "Nothing open", text: "Every collector here is resolved or closed. Check Show finished to see them.", offerAdd: false };
  }
  return {
    title: "No matching collectors",
    text: "Try a different search, or check Show finished to include resolved and closed collectors.",
    offerAdd: false,
  };
}

export interface UpcomingDeadline {
  entry: NegotiationEntry;
  record: Negotiation;
}

/** Every open deadline of the given collectors, soonest first. */
export function upcomingDeadlines(records: readonly Negotiation[]): UpcomingDeadline[] {
  return records
    .flatMap((record) => openDeadlines(record).map((entry) => ({ entry, record })))
    .sort((a, b) => compareText(a.entry.deadline, b.entry.deadline));
}

export interface ListStats {
  openCount: number;
  openLine: string;
  claimed: number;
  offersToAnswer: number;
  next: UpcomingDeadline | undefined;
}

/** The four figures over the list, for the records that pass the person filter. */
export function listStats(filtered: readonly Negotiation[]): ListStats {
  const open = filtered.filter((record) => !isFinished(record));
  let openLine = "nothing open";
  if (open.length > 0) {
    const accounts = open.reduce((sum, record) => sum + openAccounts(record).length, 0);
    const persons = new Set(open.map((record) => record.person));
    const parts: string[] = [];
    if (accounts > 0) parts.push(`${accounts} open account${accounts === 1 ? "" : "s"}`);
    parts.push(persons.size > 1 ? `for ${persons.size} people` : `for ${personName(open[0])}`);
    openLine = parts.join(" · ");
  }
  return {
    openCount: open.length,
    openLine,
    claimed: open.reduce((sum, record) => sum + record.claimed, 0),
    offersToAnswer: open.filter(hasOfferToAnswer).length,
    next: upcomingDeadlines(open)[0],
  };
}

// ---- The collector's standing ----

export interface Figure {
  value: string;
  line: string;
}

export function claimFigure(record: Negotiation, money: Money): Figure {
  const open = openAccounts(record);
  const allResolved = record.accounts.length > 0 && open.length === 0;
  const value = allResolved ? "None" : record.claimed > 0 ? money(record.claimed) : "Not entered";
  const line = allResolved
    ? "every account is resolved"
    : open.length > 1
      ? `across ${open.length} open accounts`
      : "what the collector says is owed";
  return { value, line };
}

export function offerFigure(record: Negotiation, direction: "them" | "us", money: Money, now: Date): Figure {
  const offer = latestOffer(record, direction);
  if (!offer) return { value: "None yet", line: "nothing offered so far" };
  const parts: string[] = [];
  const percent = offerPercent(offer.offerAmount, claimedBasis(record, offer.accountId));
  if (percent !== null) parts.push(percentText(percent));
  parts.push(offer.offerPayments > 1 ? `${offer.offerPayments} payments` : "lump sum");
  parts.push((OFFER_STATUS_LABELS[offer.offerStatus] ?? offer.offerStatus).toLowerCase());
  parts.push(shortDate(offer.date, now));
  const about = aboutText(record, offer.accountId);
  if (about) parts.push(about);
  return { value: money(offer.offerAmount), line: parts.filter(Boolean).join(" · ") };
}
