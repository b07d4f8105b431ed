// The dashboard: the pay-period plan with its totals and running balance,
// generating and editing it, and the plan search behind Ctrl+F.
import type { DashboardStartup } from "../shell/startup";

export const dashboardPage: DashboardStartup = {
  async adoptLegacyPlanMarks() {
    // Marks that older versions kept in local storage are handed to the backend here.
  },
  redraw() {
    // The plan's periods are drawn here once a plan is loaded.
  },
};
