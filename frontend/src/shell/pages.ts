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

export interface PageModule {
  /** Wires the page's own controls; called once at start-up. */
  attach?(): void;
  /** Refreshes the page as navigation shows it; wasCurrent is true when it was already showing. */
  show?(wasCurrent: boolean): void | Promise<void>;
  /** Redraws the page from the records in memory. */
  redraw?(): void;
}

const modules: Partial<Record<PageName, PageModule>> = {};

export function registerPages(pages: Partial<Record<PageName, PageModule>>): void {
  Object.assign(modules, pages);
}

export function pageModule(name: PageName): PageModule | undefined {
  return modules[name];
}

export function allPageModules(): PageModule[] {
  return Object.values(modules);
}
