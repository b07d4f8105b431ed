// Searching inside the plan: Ctrl+F (routed here by the shell) or the search
// button opens the bar; every keystroke highlights the expense, income and
// separator rows whose name holds the text; Enter and Shift+Enter step
// through them, wrapping at both ends; Escape empties and closes the bar.
// After each redraw the search runs again and keeps its current match.
import { byId, hasBackend } from "../../shell";
import { dashboard } from "./plan-state";

const ROWS = ".plan-row, .plan-sep";
let matches: HTMLElement[] = [];
let current = -1;

const field = () => byId<HTMLInputElement>("dash-search");
const query = () => field().value.toLowerCase().trim();

/** The item's name as the plan holds it (the row's name text may carry a colon). */
function rowName(row: HTMLElement): string {
  return (row.querySelector(".plan-name, .plan-sep-label")?.textContent ?? "").replace(/:$/, "");
}

function clearHighlights(): void {
  for (const row of matches) row.classList.remove("is-match", "is-current-match");
}

function paint(): void {
  const total = matches.length;
  const count = byId("dash-search-count");
  if (query() === "") count.textContent = "";
  else count.textContent = total === 0 ? "No matches" : `${current + 1} of ${total}`;
  byId<HTMLButtonElement>("dash-search-prev").disabled = total === 0;
  byId<HTMLButtonElement>("dash-search-next").disabled = total === 0;
  matches.forEach((row, index) => {
    row.classList.add("is-match");
    row.classList.toggle("is-current-match", index === current);
  });
}

function scrollToCurrent(behavior: ScrollBehavior): void {
  matches[current]?.scrollIntoView({ block: "center", behavior });
}

/** Finds the matches afresh; keeps the current position when it still exists. */
function findMatches(keepPosition: boolean): void {
  clearHighlights();
  const wanted = query();
  matches = wanted === "" ? [] : Array.from(byId("dash-weeks").querySelectorAll<HTMLElement>(ROWS)).filter((row) => rowName(row).toLowerCase().includes(wanted));
  if (matches.length === 0) current = -1;
  else if (!keepPosition || current < 0 || current >= matches.length) current = 0;
  paint();
}

function step(by: number): void {
  if (matches.length === 0) return;
  current = (current + by + matches.length) % matches.length;
  paint();
  scrollToCurrent("smooth");
}

/** Opens the bar and selects its text; false when there is no plan to search. */
export function openSearch(): boolean {
  if (!hasBackend() || !dashboard.plan?.exists || byId("dash-has-plan").hidden) return false;
  byId("dash-search-bar").hidden = false;
  field().focus();
  field().select();
  return true;
}

function closeSearch(): void {
  field().value = "";
  findMatches(false);
  byId("dash-search-bar").hidden = true;
  byId("dash-search-toggle").focus();
}

/** After a redraw: the matches are found again in the new rows, without scrolling. */
export function refreshSearch(): void {
  if (query() === "") {
    clearHighlights();
    matches = [];
    current = -1;
    paint();
    return;
  }
  findMatches(true);
}

export function attachSearch(): void {
  byId("dash-search-toggle").addEventListener("click", () => openSearch());
  field().addEventListener("input", () => {
    findMatches(false);
    scrollToCurrent("auto");
  });
  field().addEventListener("keydown", (event) => {
    if (event.key === "Enter") {
      event.preventDefault();
      step(event.shiftKey ? -1 : 1);
    } else if (event.key === "Escape") {
      event.preventDefault();
      event.stopPropagation();
      closeSearch();
    }
  });
  field().addEventListener("blur", () => {
    if (field().value === "") byId("dash-search-bar").hidden = true;
  });
  byId("dash-search-prev").addEventListener("click", () => step(-1));
  byId("dash-search-next").addEventListener("click", () => step(1));
}
