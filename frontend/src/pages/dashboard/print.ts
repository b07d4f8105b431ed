// Printing one period: its standalone document goes through the shared
// print routine.
import { formatMoney, pageFontFaces, printInFrame } from "../../shell";
import { planFigures } from "./plan-figures";
import { printDocument, printTitle } from "./print-document";
import { dashboard, showPlanError } from "./plan-state";

/** Prints the period with this index as the plan in memory shows it. */
export function printPeriod(periodIdx: number): void {
  const plan = dashboard.plan;
  if (!plan?.exists) return;
  const figures = planFigures(plan);
  const period = figures.periods.find((candidate) => candidate.periodIdx === periodIdx);
  if (!period) return;
  const html = printDocument({
    period,
    showBalances: figures.showBalances,
    startingBalance: figures.startingBalance,
    printedOn: new Date(),
    formatMoney,
    fontFaces: pageFontFaces(),
  });
  printInFrame({
    html,
    title: printTitle(period.week.label),
    readySelector: "header",
    frameTitle: "Printable plan period",
    onFailure: (reason) => showPlanError(`Couldn't print: ${reason}`),
  });
}
