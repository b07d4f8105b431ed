// Telling the user that something they did was not done: a short notice at
// the foot of the window for actions outside a dialog (a switch that flipped
// back, a row that was not deleted), and the reason a backend call failed in
// words a household understands. One calmer line says what the newest change
// did, including what it did beyond its own page (a record change that
// reached the plan), with the button that takes it back.

import { setIsolatedText } from "./dom";

const NOTICE_ID = "app-notice";
const NOTICE_MS = 8000;
let hideTimer: ReturnType<typeof setTimeout> | undefined;

/** The reason a backend call failed, as the end of a sentence such as "Couldn't save: …". */
export function failureReason(error: unknown): string {
  const message = error instanceof Error ? error.message : String(error ?? "");
  // The browser host's words when the server is gone; the user needs to know what to do about it.
  if (message.startsWith("cannot reach Fenrow")) return "Fenrow is not answering. Is it still running?";
  return message || "the change was not stored";
}

/**
 * The notices sit in a bar under the page, not over it: while one shows, the
 * page's area is that much shorter, so no figure is ever hidden behind it.
 */
function noticeBar(): HTMLElement {
  let bar = document.getElementById("app-notices");
  if (!bar) {
    bar = document.createElement("div");
    bar.id = "app-notices";
    bar.className = "notice-bar";
    (document.querySelector(".main") ?? document.body).append(bar);
  }
  return bar;
}

/** The line in the notice bar with this id, made the first time it is needed. */
function footLine(id: string, className: string, role: "alert" | "status"): HTMLElement {
  let line = document.getElementById(id);
  if (!line) {
    line = document.createElement("div");
    line.id = id;
    line.className = className;
    line.setAttribute("role", role);
    noticeBar().append(line);
  }
  return line;
}

/** Shows the text in the window's notice (read out by screen readers) for a few seconds. */
export function showNotice(text: string): void {
  const notice = footLine(NOTICE_ID, "app-notice", "alert");
  setIsolatedText(notice, text);
  notice.hidden = false;
  hideChangeNotice();
  clearTimeout(hideTimer);
  hideTimer = setTimeout(() => {
    notice.hidden = true;
  }, NOTICE_MS);
}

const CHANGE_ID = "app-change";
/** What a change did to the plan, told before the change's own words, waits this long for them. */
const SAME_CHANGE_MS = 3000;
let changeTimer: ReturnType<typeof setTimeout> | undefined;
let focusNextChangeNotice = false;

/** The one notice of the newest change: what it was, what else it did, and the button that takes it back. */
interface ChangeNotice {
  label: string | null;
  detail: { alone: string; after: string } | null;
  action: { label: string; run: () => void } | null;
  at: number;
}

let shown: ChangeNotice = { label: null, detail: null, action: null, at: 0 };

function paintChangeNotice(): void {
  const notice = footLine(CHANGE_ID, "app-notice app-change", "status");
  const words = document.createElement("span");
  const { label, detail, action } = shown;
  const sentence = label && detail ? `${label} — ${detail.after}` : (label ?? detail?.alone ?? "");
  setIsolatedText(words, sentence);
  const parts: HTMLElement[] = [words];
  if (action) {
    const button = document.createElement("button");
    button.type = "button";
    button.className = "btn btn-secondary btn-sm";
    button.textContent = action.label;
    button.addEventListener("click", () => {
      // The notice that answers (Undone … · Redo) takes the focus the button had.
      focusNextChangeNotice = document.activeElement === button;
      hideChangeNotice();
      action.run();
    });
    parts.push(button);
  }
  notice.replaceChildren(...parts);
  notice.hidden = false;
  if (focusNextChangeNotice) parts[1]?.focus();
  focusNextChangeNotice = false;
  scheduleChangeNoticeHiding(notice);
}

/**
 * Says what a change did, with one button to take it back (or make it again):
 * "Deleted Rent · Undo". It stays while the pointer or the focus is on it.
 * What the same change did to the plan, told just before, joins it on the line.
 */
export function showChangeNotice(text: string, actionLabel: string, action: () => void): void {
  const now = Date.now();
  const detailWaiting = shown.label === null && shown.detail !== null && now - shown.at < SAME_CHANGE_MS;
  shown = { label: text, detail: detailWaiting ? shown.detail : null, action: { label: actionLabel, run: action }, at: now };
  paintChangeNotice();
}

/**
 * Says what a change did beyond its own page ("1 upcoming period updated"):
 * after the change's own words when they are showing ("Changed Rent — 1
 * upcoming period updated · Undo"), else on its own (alone: "Rent: 1
 * upcoming period updated") until they arrive.
 */
export function showChangeDetail(alone: string, after: string): void {
  const now = Date.now();
  // The change's own words come first as a rule, and may be slow to come: they are joined however long ago they came.
  const joinsShown = shown.label !== null && shown.detail === null && !document.getElementById(CHANGE_ID)?.hidden;
  shown = joinsShown ? { ...shown, detail: { alone, after } } : { label: null, detail: { alone, after }, action: null, at: now };
  paintChangeNotice();
}

function scheduleChangeNoticeHiding(notice: HTMLElement): void {
  clearTimeout(changeTimer);
  changeTimer = setTimeout(() => {
    if (notice.matches(":hover, :focus-within")) scheduleChangeNoticeHiding(notice);
    else notice.hidden = true;
  }, NOTICE_MS);
}

export function hideChangeNotice(): void {
  clearTimeout(changeTimer);
  const notice = document.getElementById(CHANGE_ID);
  if (notice) notice.hidden = true;
}
