// The name search of the record pages: a field whose text narrows the table
// to the records whose name contains it.
import { byId } from "../shell";

/** True when the name contains the query, ignoring case and the query's surrounding blanks. */
export function nameMatches(name: string, query: string): boolean {
  const wanted = query.trim().toLowerCase();
  return wanted === "" || name.toLowerCase().includes(wanted);
}

/** The records whose name matches the query, in their order. */
export function filterByName<R extends { name: string }>(records: readonly R[], query: string): R[] {
  return records.filter((record) => nameMatches(record.name, query));
}

/** The search field's current text, trimmed. */
export function searchText(inputId: string): string {
  return byId<HTMLInputElement>(inputId).value.trim();
}

/** Redraws the table on every keystroke in the search field. */
export function attachSearch(inputId: string, redraw: () => void): void {
  byId<HTMLInputElement>(inputId).addEventListener("input", redraw);
}
