// The statistic cards over the record tables: a figure, optionally coloured,
// and the line below it.
import { byId } from "../shell";

/** Sets a card's figure; a colour paints it, none leaves the theme's colour. */
export function setStat(id: string, text: string, color?: string): void {
  const element = byId(id);
  element.textContent = text;
  element.style.color = color ?? "";
}

/** "{count} paused" when some records are paused, else the given line. */
export function pausedLine(pausedCount: number, otherwise: string): string {
  return pausedCount > 0 ? `${pausedCount} paused` : otherwise;
}

/** How many of the records are paused. */
export function countPaused(records: readonly { active: boolean }[]): number {
  return records.filter((record) => !record.active).length;
}

/** The active records only. */
export function activeOnly<R extends { active: boolean }>(records: readonly R[]): R[] {
  return records.filter((record) => record.active);
}
