// The five record tables' shared behaviour: header cells that sort, the
// remembered sort order (local storage "fenrow:tableSort"), sorting records
// for drawing, and filling a table body or showing its empty state.
import {
  nextSortEntry,
  parseSortState,
  serializeSortState,
  sortRecordsBy,
  TABLE_ELEMENT_IDS,
  TABLE_KEYS,
  type SortState,
  type TableKey,
  type TableRecords,
} from "../logic/sorting";
import { byId, maybeById } from "./dom";
import { state } from "./state";

const STORAGE_KEY = "fenrow:tableSort";

let sortState: SortState = parseSortState(null);
// Read once, when the first table is set up; tables placed later share it.
let sortStateRead = false;
const tableRedraws: Partial<Record<TableKey, () => void>> = {};

function readStoredSortState(): SortState {
  try {
    return parseSortState(localStorage.getItem(STORAGE_KEY));
  } catch (error) {
    console.warn("table sort: storage unreadable:", error);
    return parseSortState(null);
  }
}

function storeSortState(): void {
  try {
    localStorage.setItem(STORAGE_KEY, serializeSortState(sortState));
  } catch (error) {
    console.warn("table sort: storage not writable:", error);
  }
}

/** How the page redraws a table (with its search and filter) after its sort changes. */
export function onTableSortChange(table: TableKey, redraw: () => void): void {
  tableRedraws[table] = redraw;
}

/** The records in the order the table is currently sorted by. */
export function sortRecords<T extends TableKey>(table: T, records: readonly TableRecords[T][]): TableRecords[T][] {
  return sortRecordsBy(table, records, sortState[table], { tags: state.tags, now: new Date() });
}

const ARROW_SVG =
  '<svg class="th-sort-arrow" viewBox="0 0 12 12" aria-hidden="true"><path d="M6 2.5v7M3 6.5l3 3 3-3"/></svg>';

/** Turns the header cells that carry data-sort into sort buttons and paints the stored order on them, for the tables within root. */
export function setUpSortableTables(root: ParentNode = document): void {
  if (!sortStateRead) {
    sortState = readStoredSortState();
    sortStateRead = true;
  }
  for (const table of TABLE_KEYS) {
    const element = root.querySelector<HTMLTableElement>(`#${TABLE_ELEMENT_IDS[table]}`);
    if (!element) continue;
    for (const cell of element.querySelectorAll<HTMLTableCellElement>("th[data-sort]")) {
      const button = document.createElement("button");
      button.type = "button";
      button.className = "th-sort";
      button.append(cell.textContent?.trim() ?? "");
      button.insertAdjacentHTML("beforeend", ARROW_SVG);
      cell.replaceChildren(button);
      button.addEventListener("click", () => sortBy(table, cell.dataset.sort ?? ""));
    }
    paintSortHeaders(table);
  }
}

function sortBy(table: TableKey, column: string): void {
  sortState[table] = nextSortEntry(table, sortState[table], column);
  storeSortState();
  paintSortHeaders(table);
  tableRedraws[table]?.();
}

function paintSortHeaders(table: TableKey): void {
  const { key, dir } = sortState[table];
  const element = maybeById<HTMLTableElement>(TABLE_ELEMENT_IDS[table]);
  for (const cell of element?.querySelectorAll<HTMLTableCellElement>("th[data-sort]") ?? []) {
    const sorted = cell.dataset.sort === key;
    cell.classList.toggle("th-sorted", sorted);
    cell.classList.toggle("th-sorted-desc", sorted && dir === "desc");
    if (sorted) cell.setAttribute("aria-sort", dir === "desc" ? "descending" : "ascending");
    else cell.removeAttribute("aria-sort");
  }
}

/**
 * Fills a record table: one row per record in the given order (paused
 * records get the class "inactive"), or, with no records, hides the table
 * and shows its empty state.
 */
export function renderRecordTable<R extends { active?: boolean; id?: string }>(
  records: readonly R[],
  tableId: string,
  emptyId: string,
  buildRow: (record: R) => HTMLTableRowElement,
): void {
  const table = byId<HTMLTableElement>(tableId);
  const body = table.tBodies[0] ?? table.createTBody();
  body.replaceChildren();
  const empty = maybeById(emptyId);
  const hasRecords = records.length > 0;
  table.hidden = !hasRecords;
  if (empty) empty.hidden = hasRecords;
  for (const record of records) {
    const row = buildRow(record);
    if (record.active === false) row.classList.add("inactive");
    // Lets the focus find its row again after a redraw (focus-return.ts).
    if (record.id !== undefined) row.dataset.recordId = record.id;
    body.append(row);
  }
}
