// Printing one period through an invisible frame: the frame gets the
// standalone document, and once it has loaded the proposed file name is
// handed to the host, the window takes the print title, and the frame
// prints. Afterwards (or after a minute without an after-print notice) the
// title is restored and the frame removed.
import { api, formatMoney } from "../../shell";
import { planFigures } from "./plan-figures";
import { printDocument, printTitle } from "./print-document";
import { dashboard, showPlanError } from "./plan-state";

const REMOVE_AFTER_MS = 500;
const GIVE_UP_AFTER_MS = 60_000;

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
  });
  const frame = document.createElement("iframe");
  frame.className = "print-frame";
  frame.title = "Printable plan period";
  frame.setAttribute("aria-hidden", "true");
  frame.tabIndex = -1;
  let started = false;
  frame.addEventListener("load", () => {
    if (started || !frame.contentDocument?.querySelector("header")) return;
    started = true;
    void printFrame(frame, printTitle(period.week.label));
  });
  frame.srcdoc = html;
  document.body.append(frame);
}

async function printFrame(frame: HTMLIFrameElement, title: string): Promise<void> {
  try {
    await api.host.setPrintFileName(title);
  } catch (error) {
    // The file name is only a proposal; printing goes on without it.
    console.warn("SetPrintFileName:", error);
  }
  const view = frame.contentWindow;
  if (!view) {
    frame.remove();
    showPlanError("Couldn't print: the printable page did not open");
    return;
  }
  const previousTitle = document.title;
  document.title = title;
  let finished = false;
  const finish = () => {
    if (finished) return;
    finished = true;
    clearTimeout(giveUp);
    if (document.title === title) document.title = previousTitle;
    setTimeout(() => frame.remove(), REMOVE_AFTER_MS);
  };
  const giveUp = setTimeout(finish, GIVE_UP_AFTER_MS);
  view.addEventListener("afterprint", finish);
  view.focus();
  view.print();
}
