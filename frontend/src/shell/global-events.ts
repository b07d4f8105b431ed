// Page-wide input: Escape, Ctrl/Cmd+F on the dashboard, Ctrl+Z and its kin, web links opening in
// the system browser, and reporting the window's size to the backend.
import { api, hasBackend } from "../backend/facade";
import { hostRuntime } from "../backend/host";
import { closeAllDialogs } from "./dialogs";
import { handleShortcutKeys } from "./shortcuts";
import { closeSideMenu, focusNavigation, sideMenuOpen } from "./side-menu";
import { state } from "./state";
import { handleUndoKeys } from "./undo";

type FindHandler = () => boolean;
let findHandler: FindHandler | null = null;

/**
 * Lets the dashboard take over Ctrl/Cmd+F. The handler returns true when it
 * opened its own search (there is a plan to search), false to leave the key alone.
 */
export function onFindKey(handler: FindHandler): void {
  findHandler = handler;
}

function onKeyDown(event: KeyboardEvent): void {
  if (event.key === "Escape") {
    // The open menu is the topmost thing on a narrow window: Escape folds it first.
    if (sideMenuOpen() && !document.querySelector("dialog[open]")) closeSideMenu();
    else closeAllDialogs();
    return;
  }
  if (handleUndoKeys(event) || handleShortcutKeys(event)) return;
  const findKey = (event.ctrlKey || event.metaKey) && !event.altKey && event.key.toLowerCase() === "f";
  if (findKey && state.currentPage === "dashboard" && findHandler?.()) event.preventDefault();
}

/** Web links leave the page for the system browser; the page itself never navigates away. */
function onLinkClick(event: MouseEvent): void {
  const link = (event.target as Element | null)?.closest?.("a[href]");
  const address = link?.getAttribute("href") ?? "";
  if (!address.startsWith("http")) return;
  event.preventDefault();
  const runtime = hostRuntime();
  if (runtime) runtime.browserOpenURL(address);
  else window.open(address, "_blank", "noopener");
}

const RESIZE_SETTLE_MS = 500;
let resizeTimer: ReturnType<typeof setTimeout> | undefined;

function onResize(): void {
  clearTimeout(resizeTimer);
  resizeTimer = setTimeout(reportWindowSize, RESIZE_SETTLE_MS);
}

function reportWindowSize(): void {
  if (!hasBackend()) return;
  const width = window.innerWidth;
  const height = window.innerHeight;
  const maximized = width >= screen.availWidth - 30 && height >= screen.availHeight - 80;
  api.host.saveWindowState(width, height, maximized).catch((error: unknown) => console.warn("SaveWindowState:", error));
}

/**
 * The skip links move the focus past the sidebar, or back to it, without
 * touching the address (it may carry the access token's place).
 */
function onSkipLink(event: MouseEvent): void {
  const link = (event.target as Element | null)?.closest?.<HTMLElement>(".skip-link");
  if (!link) return;
  event.preventDefault();
  if (link.dataset.skip === "navigation") focusNavigation();
  else document.getElementById("page-heading")?.focus();
}

export function attachGlobalEvents(): void {
  document.addEventListener("click", onSkipLink);
  document.addEventListener("keydown", onKeyDown);
  document.addEventListener("click", onLinkClick);
  document.addEventListener("auxclick", onLinkClick);
  window.addEventListener("resize", onResize);
}
