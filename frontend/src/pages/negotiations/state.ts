// The negotiations page's memory: the collector list, the letters and the
// sender as the backend last returned them, which view shows, and the list's
// search and filters (kept while the user visits other pages).
import type { LetterSender, Negotiation, NegotiationLetter } from "../../types";

export type ViewMode = "main" | "library" | "letter";

export const neg = {
  list: [] as Negotiation[],
  letters: [] as NegotiationLetter[],
  sender: { name: "", address: "", phone: "", email: "", saved: false } as LetterSender,
  /** The open collector's id; empty shows the list. */
  selectedId: "",
  mode: "main" as ViewMode,
  letterId: "",
  letterReturn: "main" as "main" | "library",
  search: "",
  personFilter: "all",
  showFinished: false,
  loaded: false,
};

/** The open collector, or undefined on the list. */
export function selectedRecord(): Negotiation | undefined {
  return neg.selectedId ? neg.list.find((record) => record.id === neg.selectedId) : undefined;
}

export function recordById(id: string): Negotiation | undefined {
  return neg.list.find((record) => record.id === id);
}

/** A record as the save takes it: everything but its history. */
export function withoutEntries(record: Negotiation): Negotiation {
  return { ...record, entries: [] };
}
