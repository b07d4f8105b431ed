// The dashboard: the pay-period plan with its totals and running balance,
// generating and editing it, and the plan search behind Ctrl+F. The page
// keeps one plan in memory (dashboard/plan-state.ts) and redraws from it
// after every plan operation (dashboard/view.ts).
import { api, byId, hasBackend, onFindKey, type PageModule } from "../../shell";
import { orFallback, unreadDatabaseText, type DashboardStartup } from "../../shell/startup";
import { countChoices } from "./count-choices";
import { attachDueSoon } from "./due-soon";
import { attachEndedPeriods } from "./ended-periods";
import { hasLegacyMarks, LEGACY_KEYS, parseLegacyMarks } from "./legacy-marks";
import { attachMoves } from "./moves";
import { attachPaidQuestion } from "./paid-question";
import { attachPlanActions } from "./plan-actions";
import { attachPeriodMenu } from "./period-menu";
import { attachSearch, openSearch } from "./plan-search";
import { dashboard, onPlanRedraw, showPlan, showPlanError } from "./plan-state";
import { drawDashboard } from "./view";
import { fillCountChoice } from "./welcome";
import pageMarkup from "./page.html";
import dialogMarkup from "./dialogs.html";

/** Nothing is drawn from memory before the first load: the welcome would flash with the schedule unknown. */
let loaded = false;

onPlanRedraw(drawDashboard);

function readStorage(key: string): string | null {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
}

/**
 * Hands the marks older versions kept in local storage to the backend, then
 * removes them. When the backend cannot take them they stay for the next start.
 */
async function adoptLegacyPlanMarks(): Promise<void> {
  if (!hasBackend()) return;
  const marks = parseLegacyMarks(readStorage);
  if (hasLegacyMarks(marks)) await api.plan.adoptLocalMarks(marks.ids, marks.periodIdxs, marks.statementDismissed);
  for (const key of Object.values(LEGACY_KEYS)) {
    try {
      localStorage.removeItem(key);
    } catch (error) {
      console.warn(`removing ${key}:`, error);
    }
  }
}

/** A read the backend could not answer. */
class Unread {
  constructor(readonly error: unknown) {}
}

function unread(label: string, error: unknown): Unread {
  console.error(`${label}:`, error);
  return new Unread(error);
}

/** Reads the schedule, the plan and the alert's signature, then draws. Without the program there is no plan. */
async function loadDashboard(): Promise<void> {
  if (!hasBackend()) {
    dashboard.frequency = "";
    fillCountChoice(byId("dash-gen-count"), countChoices("").generateDefault);
    dashboard.plan = null;
    loaded = true;
    drawDashboard();
    return;
  }
  const [payday, plan, signature] = await Promise.all([
    api.settings.payday().catch((error: unknown) => unread("GetPaydaySettings", error)),
    api.plan.current().catch((error: unknown) => unread("GetCurrentPlan", error)),
    orFallback("GetStatementDismissed", api.settings.statementDismissed(), ""),
  ]);
  if (plan instanceof Unread || payday instanceof Unread) {
    // Drawing "no plan" or "set your payday schedule" here would offer to generate one over
    // a plan that may well exist: what was shown stays, under the message.
    showPlanError(unreadDatabaseText((plan instanceof Unread ? plan : (payday as Unread)).error));
    return;
  }
  showPlanError("");
  dashboard.frequency = payday.frequency ?? "";
  fillCountChoice(byId("dash-gen-count"), countChoices(dashboard.frequency).generateDefault);
  dashboard.dismissedSignature = signature;
  loaded = true;
  showPlan(plan);
}

export const dashboardPage: DashboardStartup & PageModule = {
  markup: { page: pageMarkup, dialogs: dialogMarkup },
  adoptLegacyPlanMarks,
  attach() {
    attachPlanActions();
    attachPaidQuestion();
    attachMoves();
    attachPeriodMenu();
    attachSearch();
    attachDueSoon();
    attachEndedPeriods();
    onFindKey(openSearch);
  },
  show: loadDashboard,
  redraw() {
    // Record lists and the currency arrive apart from the plan; the welcome depends on the income list.
    if (loaded && !dashboard.editing) drawDashboard();
  },
};
