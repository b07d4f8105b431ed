// The dashboard's periods as the plan tests read them: a period by its
// label, an item's row by its name, and a period's summary lines as text.
import type { Page } from "playwright-core";

/** `page` is asked for at each use, so a test can open its page after taking these. */
export function planPeriods(page: () => Page) {
  const period = (label: string) => page().locator(`.plan-period[data-label="${label}"]`);
  const row = (label: string, name: string) =>
    period(label).locator(".plan-row").filter({ has: page().locator(".plan-name", { hasText: new RegExp(`^${name}:?$`) }) });

  /** A period's summary lines as "label value", no-break spaces made plain. */
  const summary = (label: string): Promise<string[]> =>
    period(label).locator(".period-line, .period-net").evaluateAll((lines) =>
      lines.map((line) => Array.from(line.children, (part) => part.textContent ?? "").join(" ").replace(/[\u00a0\u202f]/g, " ").trim()),
    );

  return { period, row, summary };
}
