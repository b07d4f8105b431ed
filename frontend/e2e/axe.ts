// Accessibility checks with axe-core inside the page. The page's content
// security policy refuses injected script tags, so axe's source is evaluated
// through the test driver instead, once per page load.
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import type { Page } from "playwright-core";

const axeSource = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

export interface AxeProblem {
  id: string;
  impact: string;
  help: string;
  /** The offending elements' selectors with axe's summary of what is wrong with each. */
  nodes: string[];
}

interface AxeResults {
  violations: Array<{ id: string; impact: string | null; help: string; nodes: Array<{ target: unknown[]; failureSummary?: string }> }>;
}

/**
 * The serious and critical violations of WCAG 2.x A and AA rules in what is
 * shown (or only inside `within`, e.g. an open dialog), as a list a test can
 * compare with [] and print when it is not empty.
 */
export async function seriousAxeProblems(page: Page, within?: string): Promise<AxeProblem[]> {
  if (!(await page.evaluate(() => "axe" in window))) await page.evaluate(axeSource);
  const results = await page.evaluate(
    async (context) =>
      (await (window as unknown as { axe: { run(context: unknown, options: unknown): Promise<unknown> } }).axe.run(context ?? document, {
        runOnly: { type: "tag", values: ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22aa"] },
        resultTypes: ["violations"],
      })) as AxeResults,
    within ?? null,
  );
  return results.violations
    .filter((violation) => violation.impact === "serious" || violation.impact === "critical")
    .map((violation) => ({
      id: violation.id,
      impact: violation.impact ?? "",
      help: violation.help,
      nodes: violation.nodes.map((node) => `${node.target.join(" ")}: ${node.failureSummary ?? ""}`.replace(/\s+/g, " ")),
    }));
}
