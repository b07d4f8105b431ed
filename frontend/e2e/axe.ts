// Accessibility checks with axe-core inside the page under test. The page's
// content security policy refuses injected script tags, so axe's source is
// evaluated through the test driver instead, once per page load. Every check
// runs the WCAG 2.2 A and AA rules.
import { readFile } from "node:fs/promises";
import { createRequire } from "node:module";
import type { Page } from "playwright-core";

const require = createRequire(import.meta.url);
let axeSource: string | undefined;

interface AxeResult {
  id: string;
  impact: string | null;
  help: string;
  nodes: Array<{ target: unknown[]; failureSummary?: string }>;
}

/** axe's violations inside the element the selector names (the whole document when none is named). */
async function runAxe(page: Page, selector: string | null): Promise<AxeResult[]> {
  axeSource ??= await readFile(require.resolve("axe-core/axe.min.js"), "utf8");
  if (!(await page.evaluate(() => "axe" in window))) await page.evaluate(axeSource);
  // Colours measured halfway through a fade or transition are not the ones the user reads.
  await page.waitForFunction(() =>
    document.getAnimations().every((animation) => {
      const end = animation.effect?.getComputedTiming().endTime;
      return animation.playState !== "running" || typeof end !== "number" || !Number.isFinite(end);
    }),
  );
  return page.evaluate(async (within) => {
    const axe = (window as unknown as { axe: { run(context: unknown, options: object): Promise<{ violations: AxeResult[] }> } }).axe;
    const result = await axe.run(within ?? document, {
      runOnly: { type: "tag", values: ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22aa"] },
      resultTypes: ["violations"],
    });
    return result.violations.map(({ id, impact, help, nodes }) => ({
      id,
      impact,
      help,
      nodes: nodes.map(({ target, failureSummary }) => ({ target, failureSummary })),
    }));
  }, selector);
}

export interface AxeViolation {
  id: string;
  help: string;
  targets: string[];
}

/** The WCAG 2.2 A and AA violations axe finds inside the element the selector names. */
export async function axeViolations(page: Page, selector: string): Promise<AxeViolation[]> {
  return (await runAxe(page, selector)).map((violation) => ({
    id: violation.id,
    help: violation.help,
    targets: violation.nodes.map((node) => node.target.join(" ")),
  }));
}

export interface AxeProblem {
  id: string;
  impact: string;
  help: string;
  /** The offending elements' selectors with axe's summary of what is wrong with each. */
  nodes: string[];
}

/**
 * The serious and critical violations in what is shown (or only inside
 * `within`, e.g. an open dialog), as a list a test can compare with [] and
 * print when it is not empty.
 */
export async function seriousAxeProblems(page: Page, within?: string): Promise<AxeProblem[]> {
  return (await runAxe(page, within ?? null))
    .filter((violation) => violation.impact === "serious" || violation.impact === "critical")
    .map((violation) => ({
      id: violation.id,
      impact: violation.impact ?? "",
      help: violation.help,
      nodes: violation.nodes.map((node) => `${node.target.join(" ")}: ${node.failureSummary ?? ""}`.replace(/\s+/g, " ")),
    }));
}
