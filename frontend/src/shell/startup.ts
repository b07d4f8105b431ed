// Starting the page: wait for the backend, set up the currency, load every
// record list at once, show the dashboard and the tools, then wire the handlers.
import { api } from "../backend/facade";
import { AccessRefused, waitForBackend } from "../backend/host";
import type { ToolSettings } from "../types";
import { attachConfirmDialog } from "./dialogs";
import { attachGlobalEvents } from "./global-events";
import { attachShortcuts } from "./shortcuts";
import { attachSideMenu } from "./side-menu";
import { paintCurrencySymbol, setDisplayCurrency } from "./money-display";
import { failureReason, showNotice } from "./notice";
import { applyToolVisibility, attachNavigation } from "./navigation";
import { loadPage, onMarkupPlaced, pageModule, registerPages, type PageLoader, type PageModule, type PageName } from "./pages";
import { state } from "./state";
import { setUpSortableTables } from "./tables";
import { attachSaveBack } from "./save-back";
import { attachUndo } from "./undo";

/** The dashboard's hooks: the common page ones (redraw draws the plan when one is loaded) and one for start-up. */
export interface DashboardStartup extends PageModule {
  /** Hands plan marks kept by older versions in local storage to the backend. */
  adoptLegacyPlanMarks(): Promise<void>;
}

/** The answer of a backend call, or the fallback when the call fails (the page stays usable). */
export async function orFallback<T>(label: string, call: Promise<T>, fallback: T): Promise<T> {
  try {
    return await call;
  } catch (error) {
    console.warn(`${label}:`, error);
    return fallback;
  }
}

/** The words the page shows when the database could not be read; keeps what it showed before. */
export function unreadDatabaseText(error: unknown): string {
  return `Fenrow couldn't read the database: ${failureReason(error)}`;
}

/** A list the backend answered, or null (logged) when it could not be read: the page keeps its copy then. */
async function listOrNull<T>(label: string, call: Promise<T[]>): Promise<T[] | null> {
  try {
    const list = await call;
    return Array.isArray(list) ? list : [];
  } catch (error) {
    console.warn(`${label}:`, error);
    lastReadFailure = error;
    return null;
  }
}

let lastReadFailure: unknown = null;
/** Some list could not be read at start: it is read again the next time the user goes to a page. */
let recordsUnread = false;

const ALL_TOOLS_OFF: ToolSettings = { checks: false, paydown: false, hourlyRate: false, homeAffordability: false, negotiations: false };

/** Requests every record list together and draws the record pages once all have arrived. */
async function loadRecords(dashboard: DashboardStartup): Promise<void> {
  const [expenses, income, accounts, cards, loans, tags, showTags] = await Promise.all([
    listOrNull("GetExpenses", api.expenses.list()),
    listOrNull("GetIncome", api.income.list()),
    listOrNull("GetBankAccounts", api.accounts.list()),
    listOrNull("GetCreditCards", api.cards.list()),
    listOrNull("GetLoans", api.loans.list()),
    listOrNull("GetTags", api.tags.list()),
    orFallback("GetTagVisibility", api.settings.tagVisibility(), false),
  ]);
  state.showTags = showTags === true;
  // Every list is stored before any page draws: the expense page's share of
  // income reads income, cards and loans, which would otherwise still be empty.
  // A list that could not be read keeps what the page held, never an empty one.
  state.tags = tags ?? state.tags;
  state.expenses = expenses ?? state.expenses;
  state.income = income ?? state.income;
  state.accounts = accounts ?? state.accounts;
  state.cards = cards ?? state.cards;
  state.loans = loans ?? state.loans;
  recordsUnread = [expenses, income, accounts, cards, loans, tags].includes(null);
  if (recordsUnread) showNotice(unreadDatabaseText(lastReadFailure));
  const recordPages: PageName[] = ["expenses", "income", "accounts", "cards", "loans"];
  for (const page of recordPages) pageModule(page)?.redraw?.();
  dashboard.redraw?.();
}

/**
 * After a change was undone or redone anything may differ: the currency, the
 * tools, every record list, the plan and whatever the current page shows.
 */
async function reloadEverything(dashboard: DashboardStartup): Promise<void> {
  setDisplayCurrency(await orFallback("GetCurrency", api.settings.currency(), "USD"));
  await loadRecords(dashboard);
  applyToolVisibility(await orFallback("GetToolSettings", api.settings.tools(), ALL_TOOLS_OFF));
  await pageModule(state.currentPage)?.show?.(true);
}

/**
 * In place of the program: the address was opened without its token (or with
 * another run's), and nothing works until the full address is opened.
 */
function showIncompleteAddress(): void {
  const notice = document.createElement("main");
  notice.className = "address-incomplete";
  const heading = document.createElement("h1");
  heading.textContent = "This address is incomplete";
  const what = document.createElement("p");
  what.textContent =
    "Fenrow lets a browser tab in only with the access token that is part of its address. " +
    "Open the whole address that fenrow --serve printed when it started: the line that begins with http://127.0.0.1 and ends with #token=….";
  const lost = document.createElement("p");
  lost.textContent = "If that line is gone, stop Fenrow (Ctrl+C where it runs) and start fenrow --serve again; it prints a new address.";
  notice.append(heading, what, lost);
  document.body.replaceChildren(notice);
  document.title = "Fenrow: address incomplete";
  document.documentElement.dataset.started = "refused";
}

/**
 * Runs the start-up sequence once the script has loaded: the dashboard is
 * placed at once, every other page is loaded by navigation when first shown.
 * What belongs to no page (the database dialog, the export buttons, the
 * example expenses' marks) is attached at start.
 */
export async function startApp(
  dashboard: DashboardStartup,
  pages: Partial<Record<Exclude<PageName, "dashboard">, PageLoader>>,
  shared: PageModule[] = [],
): Promise<void> {
  registerPages({ ...pages, dashboard: () => Promise.resolve(dashboard) });
  onMarkupPlaced(setUpSortableTables);
  onMarkupPlaced(paintCurrencySymbol);
  const dashboardLoaded = loadPage("dashboard");
  try {
    await waitForBackend();
  } catch (error) {
    if (!(error instanceof AccessRefused)) throw error;
    showIncompleteAddress();
    return;
  }
  await dashboardLoaded;
  setDisplayCurrency(await orFallback("GetCurrency", api.settings.currency(), "USD"));
  loadRecords(dashboard).catch((error: unknown) => console.error("drawing the records:", error));
  await orFallback("AdoptLocalPlanMarks", dashboard.adoptLegacyPlanMarks(), undefined);
  Promise.resolve()
    .then(() => dashboard.show?.(true))
    .catch((error: unknown) => console.error("loading the dashboard:", error));
  void orFallback("GetToolSettings", api.settings.tools(), ALL_TOOLS_OFF).then(applyToolVisibility);

  attachNavigation(() => {
    if (recordsUnread) loadRecords(dashboard).catch((error: unknown) => console.error("drawing the records:", error));
  });
  attachConfirmDialog();
  attachGlobalEvents();
  attachSideMenu();
  attachShortcuts();
  attachUndo(() => reloadEverything(dashboard));
  attachSaveBack();
  for (const part of shared) part.attach?.();
  document.documentElement.dataset.started = "true";
}
