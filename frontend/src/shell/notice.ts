// Telling the user that something they did was not done: a short notice at
// the foot of the window for actions outside a dialog (a switch that flipped
// back, a row that was not deleted), and the reason a backend call failed in
// words a household understands. A calmer line in the same place says what
// a change did beyond its own page (a record change that reached the plan).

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

/** The line at the foot of the window with this id, made the first time it is needed. */
function footLine(id: string, className: string, role: "alert" | "status"): HTMLElement {
  let line = document.getElementById(id);
  if (!line) {
    line = document.createElement("div");
    line.id = id;
    line.className = className;
    line.setAttribute("role", role);
    document.body.append(line);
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

const STATUS_ID = "app-status";
let statusTimer: ReturnType<typeof setTimeout> | undefined;

/** Shows a line of news (read out politely by screen readers) for a few seconds. */
export function showStatus(text: string): void {
  const status = footLine(STATUS_ID, "app-notice app-status", "status");
  status.textContent = text;
  status.hidden = false;
  clearTimeout(statusTimer);
  statusTimer = setTimeout(() => {
    status.hidden = true;
  }, NOTICE_MS);
}

const CHANGE_ID = "app-change";
let changeTimer: ReturnType<typeof setTimeout> | undefined;
let focusNextChangeNotice = false;

/**
 * Says what a change did, with one button to take it back (or make it again):
 * "Deleted Rent · Undo". It stays while the pointer or the focus is on it.
 */
export function showChangeNotice(text: string, actionLabel: string, action: () => void): void {
  const notice = footLine(CHANGE_ID, "app-notice app-change", "status");
  const words = document.createElement("span");
  setIsolatedText(words, text);
  const button = document.createElement("button");
  button.type = "button";
  button.className = "btn btn-secondary btn-sm";
  button.textContent = actionLabel;
  button.addEventListener("click", () => {
    // The notice that answers (Undone … · Redo) takes the focus the button had.
    focusNextChangeNotice = document.activeElement === button;
    hideChangeNotice();
    action();
  });
  notice.replaceChildren(words, button);
  notice.hidden = false;
  if (focusNextChangeNotice) button.focus();
  focusNextChangeNotice = false;
  scheduleChangeNoticeHiding(notice);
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
