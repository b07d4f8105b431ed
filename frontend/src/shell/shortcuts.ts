// Keyboard shortcuts for moving between pages: "g" then a letter ("g e" for
// Expenses), "g m" for the navigation, and "?" for the list of them in a
// small dialog. They act only outside text fields and dialogs and without
// Ctrl, Alt or the command key, so typing, the browser's own keys and a
// screen reader's keys (its modifier chords; in browse mode it reads letters
// before the page ever sees them) stay as they are. Alt+digit was not used:
// browsers on Linux switch tabs with it. Letter keys can be switched off in
// the dialog, for speech input and for users who press keys by accident.
import { byId } from "./dom";
import { navigateTo } from "./navigation";
import { PAGE_TITLES, type PageName } from "./pages";
import { focusNavigation } from "./side-menu";

/** The second key after "g", by page, in the order the sidebar lists them. */
export const PAGE_KEYS: ReadonlyArray<[key: string, page: PageName]> = [
  ["d", "dashboard"],
  ["h", "health"],
  ["e", "expenses"],
  ["i", "income"],
  ["a", "accounts"],
  ["c", "cards"],
  ["l", "loans"],
  ["w", "checks"],
  ["p", "paydown"],
  ["r", "ratecalc"],
  ["f", "homeafford"],
  ["n", "negotiations"],
  ["s", "settings"],
];

const NAVIGATION_KEY = "m";
const SECOND_KEY_WAIT_MS = 1500;
const STORAGE_KEY = "fenrow:letterShortcuts";

let awaitingSecondKey = false;
let secondKeyTimer: ReturnType<typeof setTimeout> | undefined;

function letterShortcutsOn(): boolean {
  try {
    return localStorage.getItem(STORAGE_KEY) !== "off";
  } catch {
    return true;
  }
}

function setLetterShortcuts(on: boolean): void {
  try {
    localStorage.setItem(STORAGE_KEY, on ? "on" : "off");
  } catch {
    // Unwritable storage: the choice holds until the page is reloaded.
  }
}

/** Typing goes to the field; a dialog's keys belong to it. */
function keysBelongElsewhere(event: KeyboardEvent): boolean {
  if (event.ctrlKey || event.altKey || event.metaKey) return true;
  const target = event.target;
  if (target instanceof HTMLElement) {
    if (target.isContentEditable || target instanceof HTMLTextAreaElement || target instanceof HTMLSelectElement) return true;
    if (target instanceof HTMLInputElement && !["button", "checkbox", "radio", "submit", "reset", "range"].includes(target.type)) return true;
  }
  return document.querySelector("dialog[open]") !== null;
}

/** A sidebar entry that is hidden (a tool switched off) has no shortcut either. */
function pageOffered(page: PageName): boolean {
  const entry = document.querySelector<HTMLElement>(`.nav-item[data-page="${page}"]`);
  return entry !== null && !entry.hidden;
}

function goTo(page: PageName): void {
  void navigateTo(page);
  byId("page-heading").focus();
}

/** Handles "?" and the "g" sequences; true when it took the key. */
export function handleShortcutKeys(event: KeyboardEvent): boolean {
  if (!letterShortcutsOn() || keysBelongElsewhere(event)) {
    awaitingSecondKey = false;
    return false;
  }
  const key = event.key.toLowerCase();
  if (awaitingSecondKey) {
    awaitingSecondKey = false;
    clearTimeout(secondKeyTimer);
    const page = PAGE_KEYS.find(([letter]) => letter === key)?.[1];
    if (key === NAVIGATION_KEY) focusNavigation();
    else if (page && pageOffered(page)) goTo(page);
    else return false;
    event.preventDefault();
    return true;
  }
  if (event.key === "?") {
    openShortcutList();
  } else if (key === "g" && !event.shiftKey) {
    awaitingSecondKey = true;
    clearTimeout(secondKeyTimer);
    secondKeyTimer = setTimeout(() => (awaitingSecondKey = false), SECOND_KEY_WAIT_MS);
  } else {
    return false;
  }
  event.preventDefault();
  return true;
}

function keyCaps(...keys: string[]): HTMLElement {
  const cell = document.createElement("dt");
  keys.forEach((key, index) => {
    if (index > 0) cell.append(" then ");
    const cap = document.createElement("kbd");
    cap.textContent = key;
    cell.append(cap);
  });
  return cell;
}

function describe(text: string): HTMLElement {
  const cell = document.createElement("dd");
  cell.textContent = text;
  return cell;
}

/** The list as it stands: tools switched off have no entry. */
function fillShortcutList(): void {
  const list = byId("shortcuts-list");
  list.replaceChildren(keyCaps("g", NAVIGATION_KEY), describe("Go to the navigation"));
  for (const [key, page] of PAGE_KEYS) {
    if (pageOffered(page)) list.append(keyCaps("g", key), describe(PAGE_TITLES[page]));
  }
  list.append(keyCaps("?"), describe("Show this list"));
  list.append(keyCaps("Ctrl+Z"), describe("Undo the last change"), keyCaps("Ctrl+Shift+Z"), describe("Redo"));
  list.append(keyCaps("Ctrl+F"), describe("Search the plan (Dashboard)"), keyCaps("Esc"), describe("Close a dialog or the menu"));
}

export function openShortcutList(): void {
  fillShortcutList();
  byId<HTMLInputElement>("shortcuts-letters").checked = letterShortcutsOn();
  const dialog = byId<HTMLDialogElement>("shortcuts-modal");
  if (!dialog.open) dialog.showModal();
}

export function attachShortcuts(): void {
  const dialog = byId<HTMLDialogElement>("shortcuts-modal");
  byId("shortcuts-close").addEventListener("click", () => dialog.close());
  byId("shortcuts-done").addEventListener("click", () => dialog.close());
  byId<HTMLInputElement>("shortcuts-letters").addEventListener("change", (event) => {
    setLetterShortcuts((event.target as HTMLInputElement).checked);
  });
  byId("shortcuts-btn").addEventListener("click", openShortcutList);
}
