// The page's entry point: registers every page with the shell and starts it.
import { accountsPage } from "./pages/accounts";
import { cardsPage } from "./pages/cards";
import { checksPage } from "./pages/checks";
import { databaseDialog } from "./pages/databases";
import { dashboardPage } from "./pages/dashboard";
import { expensesPage } from "./pages/expenses";
import { exportButtons } from "./pages/exports";
import { healthPage } from "./pages/health";
import { homeAffordPage } from "./pages/homeafford";
import { incomePage } from "./pages/income";
import { loansPage } from "./pages/loans";
import { negotiationsPage } from "./pages/negotiations";
import { paydownPage } from "./pages/paydown";
import { rateCalcPage } from "./pages/ratecalc";
import { settingsPage } from "./pages/settings";
import { startApp } from "./shell/startup";

void startApp({
  dashboard: dashboardPage,
  health: healthPage,
  expenses: expensesPage,
  income: incomePage,
  accounts: accountsPage,
  cards: cardsPage,
  loans: loansPage,
  checks: checksPage,
  paydown: paydownPage,
  ratecalc: rateCalcPage,
  homeafford: homeAffordPage,
  negotiations: negotiationsPage,
  settings: settingsPage,
}, [databaseDialog, exportButtons]);
