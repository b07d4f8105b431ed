// The paydown chart: the total card balance month by month for each line
// (both strategies and minimums only) as an inline SVG, with the month each
// card is paid off marked on the chosen strategy's line. Small enough that
// our own code beats a charting package's weight in the page.
const SVG = "http://www.w3.org/2000/svg";

export interface ChartLine {
  label: string;
  color: string;
  /** Total balance at month 0, 1, 2, … */
  balances: readonly number[];
  dashed?: boolean;
  emphasised?: boolean;
}

export interface ChartMarker {
  month: number;
  balance: number;
  label: string;
  color: string;
}

const WIDTH = 720;
const HEIGHT = 240;
const PAD = { left: 72, right: 26, top: 14, bottom: 30 };

/** The smallest round amount (1, 1.5, 2, 2.5, 3, 4, 5, 6 or 8 × 10ⁿ) at or above the value, where the axis ends. */
export function niceMaximum(value: number): number {
  if (!(value > 0)) return 1;
  const power = 10 ** Math.floor(Math.log10(value));
  const steps = [1, 1.5, 2, 2.5, 3, 4, 5, 6, 8, 10];
  return steps.map((step) => step * power).find((candidate) => candidate >= value * (1 - 1e-12)) ?? 10 * power;
}

/** Month ticks at a round interval (a multiple of a year when long), no more than seven. */
export function monthTicks(lastMonth: number): number[] {
  const step = [1, 2, 3, 6, 12, 24, 36, 60, 120].find((candidate) => lastMonth / candidate <= 6) ?? 120;
  const ticks: number[] = [];
  for (let month = 0; month <= lastMonth; month += step) ticks.push(month);
  return ticks;
}

interface Scale {
  x(month: number): number;
  y(balance: number): number;
}

function scaleFor(lastMonth: number, top: number): Scale {
  const plotWidth = WIDTH - PAD.left - PAD.right;
  const plotHeight = HEIGHT - PAD.top - PAD.bottom;
  return {
    x: (month) => PAD.left + (month / Math.max(lastMonth, 1)) * plotWidth,
    y: (balance) => PAD.top + plotHeight - (balance / top) * plotHeight,
  };
}

/** The "d" of a polyline through the balances. */
export function linePath(balances: readonly number[], scale: Scale): string {
  return balances.map((balance, month) => `${month === 0 ? "M" : "L"}${scale.x(month).toFixed(1)},${scale.y(balance).toFixed(1)}`).join("");
}

function node<K extends keyof SVGElementTagNameMap>(tag: K, attributes: Record<string, string | number>, text?: string) {
  const element = document.createElementNS(SVG, tag);
  for (const [name, value] of Object.entries(attributes)) element.setAttribute(name, String(value));
  if (text !== undefined) element.textContent = text;
  return element;
}

/** The chart with its axes and markers; `formatAmount` writes the balance axis. */
export function balanceChart(lines: readonly ChartLine[], markers: readonly ChartMarker[], formatAmount: (amount: number) => string, description: string): SVGSVGElement {
  const lastMonth = Math.max(1, ...lines.map((line) => line.balances.length - 1));
  const top = niceMaximum(Math.max(0, ...lines.flatMap((line) => line.balances)));
  const scale = scaleFor(lastMonth, top);
  const svg = node("svg", { viewBox: `0 0 ${WIDTH} ${HEIGHT}`, class: "pd-chart-svg", role: "img", "aria-labelledby": "pd-chart-desc" });
  svg.append(node("desc", { id: "pd-chart-desc" }, description));

  for (const fraction of [0, 0.5, 1]) {
    const y = scale.y(top * fraction);
    svg.append(
      node("line", { x1: PAD.left, x2: WIDTH - PAD.right, y1: y, y2: y, class: "pd-chart-grid" }),
      node("text", { x: PAD.left - 8, y: y + 4, "text-anchor": "end", class: "pd-chart-axis" }, formatAmount(top * fraction)),
    );
  }
  for (const month of monthTicks(lastMonth)) {
    svg.append(node("text", { x: scale.x(month), y: HEIGHT - 10, "text-anchor": "middle", class: "pd-chart-axis" }, month === 0 ? "0" : `${month} mo`));
  }

  // The emphasised line is drawn last, on top of the others.
  const drawOrder = [...lines].sort((a, b) => Number(a.emphasised ?? false) - Number(b.emphasised ?? false));
  for (const line of drawOrder) {
    const path = node("path", {
      d: linePath(line.balances, scale),
      fill: "none",
      stroke: line.color,
      "stroke-width": line.emphasised ? 2.75 : 1.75,
      "stroke-linejoin": "round",
    });
    if (line.dashed) path.setAttribute("stroke-dasharray", "5 4");
    path.append(node("title", {}, line.label));
    svg.append(path);
  }
  for (const marker of markers) {
    const dot = node("circle", { cx: scale.x(marker.month), cy: scale.y(marker.balance), r: 4.5, fill: marker.color, class: "pd-chart-marker" });
    dot.append(node("title", {}, marker.label));
    svg.append(dot);
  }
  return svg;
}
