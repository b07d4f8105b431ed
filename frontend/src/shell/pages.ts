// The pages of the sidebar: their names and titles, and the hooks each page
// module offers the shell (what to do when shown, how to redraw from memory).

export const PAGE_TITLES = {
  dashboard: "Dashboard",
  health: "Financial Health",
  expenses: "Expenses",
  income: "Income",
  accounts: "Accounts",
  cards: "Credit Cards",
  loans: "Loans",
  checks: "Write Checks",
  paydown: "CC Paydown",
  ratecalc: "Hourly Rate",
  homeafford: "Home Affordability",
  negotiations: "Debt Negotiations",
  settings: "Settings",
} as const;

export type PageName = keyof typeof PAGE_TITLES;

export function isPageName(name: string): name is PageName {
  return Object.prototype.hasOwnProperty.call(PAGE_TITLES, name);
}

/** The markup a page brings with it, placed the first time the page is shown. */
export interface PageMarkup {
  /** The inside of the page's <section id="page-{name}">. */
  page: string;
  /** Dialogs and overlays only this page opens, added to the end of the body. */
  dialogs?: string;
}

export interface PageModule {
  /** The page's markup; the shell places it before attach. */
  markup?: PageMarkup;
  /** Wires the page's own controls; called once, when the page is first loaded. */
  attach?(): void;
  /** Refreshes the page as navigation shows it; wasCurrent is true when it was already showing. */
  show?(wasCurrent: boolean): void | Promise<void>;
  /** Redraws the page from the records in memory. */
  redraw?(): void;
}

/** Loads a page's code (a chunk of its own, fetched the first time). */
export type PageLoader = () => Promise<PageModule>;

const loaders: Partial<Record<PageName, PageLoader>> = {};
const loading = new Map<PageName, Promise<PageModule | undefined>>();
const modules: Partial<Record<PageName, PageModule>> = {};
const placedListeners: Array<(root: ParentNode) => void> = [];
const placedRoots: HTMLElement[] = [];

export function registerPages(pages: Partial<Record<PageName, PageLoader>>): void {
  Object.assign(loaders, pages);
}

/**
 * Runs over every page's markup (its section and each of its dialogs),
 * placed already or from now on: for what the shell sets up wherever it
 * appears (sortable headers, the currency in amount fields, export buttons).
 */
export function onMarkupPlaced(listener: (root: ParentNode) => void): void {
  placedListeners.push(listener);
  for (const root of placedRoots) listener(root);
}

/** Runs what the shell sets up over newly placed markup, and keeps it for listeners added later. */
function markPlaced(roots: HTMLElement[]): void {
  placedRoots.push(...roots);
  for (const root of roots) for (const listener of placedListeners) listener(root);
}

/** Adds dialogs and overlays that arrived as text to the end of the body, set up like any placed markup. */
export function placeDialogs(markup: string): void {
  const holder = document.createElement("template");
  holder.innerHTML = markup;
  const dialogs = Array.from(holder.content.children, (child) => child as HTMLElement);
  document.body.append(holder.content);
  markPlaced(dialogs);
}

/** Places a page's markup, bundled as text with its code. */
function placeMarkup(name: PageName, markup: PageMarkup): void {
  if (markup.dialogs) placeDialogs(markup.dialogs);
  const section = document.getElementById(`page-${name}`);
  if (!section) return;
  section.innerHTML = markup.page;
  markPlaced([section]);
}

/**
 * The page's module, loaded, placed and attached the first time it is asked
 * for; undefined for a page that has none or failed to load (logged).
 */
export function loadPage(name: PageName): Promise<PageModule | undefined> {
  let pending = loading.get(name);
  if (!pending) {
    const loader = loaders[name];
    pending = loader
      ? loader().then(
          (module) => {
            if (module.markup) placeMarkup(name, module.markup);
            module.attach?.();
            modules[name] = module;
            return module;
          },
          (error: unknown) => {
            console.error(`loading ${name}:`, error);
            loading.delete(name);
            return undefined;
          },
        )
      : Promise.resolve(undefined);
    loading.set(name, pending);
  }
  return pending;
}

/** The page's module once loaded; a page not yet shown has none, and draws when first shown. */
export function pageModule(name: PageName): PageModule | undefined {
  return modules[name];
}
