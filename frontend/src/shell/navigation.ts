// Moving between pages, and which tool pages the sidebar offers.
import type { ToolSettings } from "../types";
import { byId, maybeById } from "./dom";
import { showNotice } from "./notice";
import { isPageName, loadPage, PAGE_TITLES, pageModule, type PageName } from "./pages";
import { state } from "./state";

/** The sidebar entry of each tool, by its member of ToolSettings. */
const TOOL_ENTRIES: Record<keyof ToolSettings, { entryId: string; page: PageName }> = {
  checks: { entryId: "nav-item-checks", page: "checks" },
  paydown: { entryId: "nav-item-paydown", page: "paydown" },
  hourlyRate: { entryId: "nav-item-ratecalc", page: "ratecalc" },
  homeAffordability: { entryId: "nav-item-homeafford", page: "homeafford" },
  negotiations: { entryId: "nav-item-negotiations", page: "negotiations" },
};

export function currentPage(): PageName {
  return state.currentPage;
}

/**
 * Shows the named page, marks its sidebar entry, sets the heading, and
 * refreshes the page. Settles once the page's controls are there: at once, or
 * when a page shown for the first time has loaded.
 */
export function navigateTo(name: string): Promise<void> {
  const wasCurrent = state.currentPage === name;
  for (const page of document.querySelectorAll<HTMLElement>("#content > .page")) page.hidden = true;
  for (const entry of document.querySelectorAll<HTMLElement>(".nav-item")) {
    const active = entry.dataset.page === name;
    entry.classList.toggle("active", active);
    if (active) entry.setAttribute("aria-current", "page");
    else entry.removeAttribute("aria-current");
  }
  const page = maybeById(`page-${name}`);
  if (page) page.hidden = false;
  const title = isPageName(name) ? PAGE_TITLES[name] : name;
  byId("page-heading").textContent = title.toUpperCase();
  byId("breadcrumb-leaf").textContent = title;
  // The dashboard is the trail's root: it is named once, not "Dashboard › Dashboard".
  const atRoot = name === "dashboard";
  byId("breadcrumb-root").hidden = atRoot;
  byId("breadcrumb-sep").hidden = atRoot;
  if (!wasCurrent) byId("content").scrollTop = 0;
  if (!isPageName(name)) return Promise.resolve();
  state.currentPage = name;
  beforeShowing();
  if (!pageModule(name)) return showFirstTime(name);
  // A page whose records changed while it was hidden is drawn now; one that
  // refreshes itself when shown does so anyway.
  const stale = stalePages.delete(name);
  if (stale && !pageModule(name)?.show) redrawNow(name);
  refreshPage(name, wasCurrent);
  return Promise.resolve();
}

/**
 * Loads a page's code and markup, then draws it from memory and refreshes it
 * if the user is still there. Settles once the markup is placed.
 */
function showFirstTime(name: PageName): Promise<void> {
  const loaded = loadPage(name);
  trackReads(
    name,
    loaded.then((module) => {
      if (!module) showNotice(`Couldn't open ${PAGE_TITLES[name]}. Choose it again to retry.`);
      if (!module || state.currentPage !== name) return;
      stalePages.delete(name);
      if (!module.show) redrawNow(name);
      return module.show?.(false);
    }),
  );
  return loaded.then(() => undefined);
}

// Pages whose records changed while they were hidden.
const stalePages = new Set<PageName>();

function redrawNow(name: PageName): void {
  try {
    pageModule(name)?.redraw?.();
  } catch (error) {
    console.error(`redrawing ${name}:`, error);
  }
}

/**
 * Redraws a page from memory after its records changed: at once while it
 * shows, otherwise when it is next shown. A hidden page drawn on every
 * change would hold up the action that changed them, for nothing seen.
 */
export function redrawPage(name: PageName): void {
  if (name === state.currentPage) redrawNow(name);
  else stalePages.add(name);
}

// Pages still reading what they show, by how many reads are under way.
const readsUnderWay = new Map<PageName, number>();

/**
 * Asks the page to show fresh values. A page reading them is marked busy
 * until every read has ended, so assistive technology (and the tests) know
 * it does not yet show what is stored.
 */
function refreshPage(name: PageName, wasCurrent: boolean): void {
  try {
    const shown = pageModule(name)?.show?.(wasCurrent);
    if (shown) trackReads(name, shown);
  } catch (error) {
    console.error(`showing ${name}:`, error);
  }
}

/** Marks the page busy until the read (or the loading of its code) has ended. */
function trackReads(name: PageName, reading: Promise<unknown>): void {
  const element = byId(`page-${name}`);
  readsUnderWay.set(name, (readsUnderWay.get(name) ?? 0) + 1);
  element.setAttribute("aria-busy", "true");
  reading
    .catch((error: unknown) => console.error(`showing ${name}:`, error))
    .finally(() => {
      const left = (readsUnderWay.get(name) ?? 1) - 1;
      readsUnderWay.set(name, left);
      if (left === 0) element.removeAttribute("aria-busy");
    });
}

/**
 * Shows the sidebar entries of the tools that are switched on, and the
 * "TOOLS" label while any is. Leaves a tool page that was just switched off.
 */
export function applyToolVisibility(tools: ToolSettings): void {
  let anyShown = false;
  for (const [tool, { entryId, page }] of Object.entries(TOOL_ENTRIES) as Array<[keyof ToolSettings, (typeof TOOL_ENTRIES)[keyof ToolSettings]]>) {
    const shown = tools[tool] === true;
    anyShown ||= shown;
    byId(entryId).hidden = !shown;
    if (!shown && state.currentPage === page) navigateTo("dashboard");
  }
  byId("nav-tools-label").hidden = !anyShown;
}

let beforeShowing: () => void = () => undefined;

/** Wires the sidebar; beforeEachPage runs whenever the user goes to a page (reading again what could not be read). */
export function attachNavigation(beforeEachPage: () => void = () => undefined): void {
  beforeShowing = beforeEachPage;
  for (const entry of document.querySelectorAll<HTMLElement>(".nav-item[data-page]")) {
    entry.addEventListener("click", () => {
      navigateTo(entry.dataset.page ?? "dashboard");
      // Screen readers announce where the user arrived, and Tab continues in the page rather than the sidebar.
      byId("page-heading").focus();
    });
  }
  // The dashboard's balance figure leads to the accounts behind it.
  document.addEventListener("click", (event) => {
    if ((event.target as Element | null)?.closest?.("#dash-balance-value")) navigateTo("accounts");
  });
}

/** Pages drawn from memory whether showing or not, and pages redrawn only while showing. */
const REDRAWN_ALWAYS: PageName[] = ["dashboard", "expenses", "income", "accounts", "cards", "loans"];
const REDRAWN_WHEN_CURRENT: PageName[] = ["health", "ratecalc", "homeafford", "negotiations"];

/** After the display currency changed: redraws every page that shows amounts. */
export function redrawForNewCurrency(): void {
  const pages = [...REDRAWN_ALWAYS, ...REDRAWN_WHEN_CURRENT.filter((name) => name === state.currentPage)];
  for (const name of pages) {
    try {
      pageModule(name)?.redraw?.();
    } catch (error) {
      console.error(`redrawing ${name}:`, error);
    }
  }
}
