// Table cells the cards and loans pages share: a slim meter bar (card usage,
// instalment progress) and a cell with a main figure over a quieter line.
import { span } from "./cells";
import { barWidthPercent } from "../logic/card-figures";

/** A horizontal bar filled to the percent (kept within 0–100), in the colour given. */
export function meterBar(percent: number, color: string): HTMLDivElement {
  const track = document.createElement("div");
  track.className = "meter";
  const fill = document.createElement("div");
  fill.className = "meter-fill";
  fill.style.width = `${barWidthPercent(percent)}%`;
  fill.style.background = color;
  track.append(fill);
  return track;
}

/** A figure with a smaller line under it; no second line when `below` is empty. */
export function stacked(main: string, below = ""): Array<HTMLElement> {
  const parts: HTMLElement[] = [span("amount-main", main)];
  if (below) parts.push(span("amount-sub", below));
  return parts;
}
