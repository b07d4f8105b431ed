// The page's entry point: starts the shell with the dashboard and tells it
// where every other page's code is; each page after the dashboard is a chunk
// of its own, loaded the first time it is shown.
import { dashboardPage } from "./pages/dashboard/page";
import { databaseDialog } from "./pages/databases/dialog";
import { exampleExpenseMarks } from "./records/example-expenses";
import { exportButtons } from "./shell/export-buttons";
import { startApp } from "./shell/startup";

void startApp(dashboardPage, {
  health: () => import("./pages/health/page").then((page) => page.healthPage),
  expenses: () => import("./pages/expenses/page").then((page) => page.expensesPage),
  income: () => import("./pages/income/page").then((page) => page.incomePage),
  accounts: () => import("./pages/accounts/page").then((page) => page.accountsPage),
  cards: () => import("./pages/cards/page").then((page) => page.cardsPage),
  loans: () => import("./pages/loans/page").then((page) => page.loansPage),
  checks: () => import("./pages/checks/page").then((page) => page.checksPage),
  paydown: () => import("./pages/paydown/page").then((page) => page.paydownPage),
  ratecalc: () => import("./pages/ratecalc/page").then((page) => page.rateCalcPage),
  homeafford: () => import("./pages/homeafford/page").then((page) => page.homeAffordPage),
  negotiations: () => import("./pages/negotiations/page").then((page) => page.negotiationsPage),
  settings: () => import("./pages/settings/page").then((page) => page.settingsPage),
}, [databaseDialog, exportButtons, exampleExpenseMarks]);
