// The sidebar on a narrow window (a phone, a window snapped to a third of the
// screen): folded away behind the menu button in the top bar, so the page
// gets the whole width, and laid over the page while open. Escape, a click
// beside it or choosing a page folds it again.
import { byId } from "./dom";

/** Below this width the sidebar would squeeze the page's figures. */
export const NARROW_QUERY = "(max-width: 699.98px)";

let narrow: MediaQueryList | null = null;

function isNarrow(): boolean {
  return narrow?.matches === true;
}

export function sideMenuOpen(): boolean {
  return byId("app-frame").classList.contains("nav-open");
}

function setOpen(open: boolean): void {
  byId("app-frame").classList.toggle("nav-open", open);
  byId("nav-toggle").setAttribute("aria-expanded", String(open));
}

/** The entry of the page shown, or the first one, for the focus when the sidebar opens. */
function currentEntry(): HTMLElement {
  const sidebar = byId("sidebar");
  return sidebar.querySelector<HTMLElement>(".nav-item.active:not([hidden])") ?? sidebar.querySelector<HTMLElement>(".nav-item:not([hidden])") ?? sidebar;
}

/** Opens the folded sidebar (when it is folded) and puts the focus on the current page's entry. */
export function focusNavigation(): void {
  if (isNarrow()) setOpen(true);
  currentEntry().focus();
}

/** Folds the sidebar; the focus goes back to the menu button when it was inside the sidebar. */
export function closeSideMenu(returnFocus = true): void {
  if (!sideMenuOpen()) return;
  const hadFocus = byId("sidebar").contains(document.activeElement);
  setOpen(false);
  if (returnFocus && hadFocus) byId("nav-toggle").focus();
}

export function attachSideMenu(): void {
  narrow = window.matchMedia(NARROW_QUERY);
  // A window widened past the fold shows the sidebar in its column again.
  narrow.addEventListener("change", () => {
    if (!isNarrow()) setOpen(false);
  });
  const toggle = byId("nav-toggle");
  toggle.addEventListener("click", () => {
    if (sideMenuOpen()) closeSideMenu();
    else focusNavigation();
  });
  const sidebar = byId("sidebar");
  // Choosing a page folds the sidebar; the page's heading takes the focus.
  sidebar.addEventListener("click", (event) => {
    if ((event.target as Element).closest(".nav-item, #db-manage-btn")) closeSideMenu(false);
  });
  // A click on the dimmed page beside the open sidebar folds it.
  document.addEventListener("click", (event) => {
    const target = event.target as Element;
    // The skip link that opened it is beside it too.
    if (target.closest(".skip-link")) return;
    if (sideMenuOpen() && !sidebar.contains(target) && !toggle.contains(target)) closeSideMenu(false);
  });
  // Tabbing out of the open sidebar folds it, so it never hides where the focus went.
  sidebar.addEventListener("focusout", (event) => {
    const next = event.relatedTarget as Node | null;
    if (isNarrow() && next && !sidebar.contains(next) && next !== toggle) closeSideMenu(false);
  });
}
