// How many periods the generate form and the extend control offer, by the
// payday frequency, and which is chosen first.

export interface CountChoice {
  value: number;
  label: string;
}

export interface CountChoices {
  choices: CountChoice[];
  /** Preselected in the generate form. */
  generateDefault: number;
  /** Preselected in the extend control. */
  extendDefault: number;
}

const counted = (values: number[], one: string, many: string): CountChoice[] =>
  values.map((value) => ({ value, label: `${value} ${value === 1 ? one : many}` }));

const WEEKLY = counted([1, 4, 6, 8, 12, 16], "week", "weeks");

export function countChoices(frequency: string): CountChoices {
  switch (frequency) {
    case "weekly":
      return { choices: WEEKLY, generateDefault: 6, extendDefault: 6 };
    case "biweekly":
    case "fortnightly":
      return { choices: counted([1, 2, 4, 6, 8], "pay period", "pay periods"), generateDefault: 4, extendDefault: 4 };
    case "monthly":
      return { choices: counted([1, 2, 3, 6], "month", "months"), generateDefault: 2, extendDefault: 2 };
    default:
      return { choices: WEEKLY, generateDefault: 4, extendDefault: 1 };
  }
}

/** A chosen count as an integer, or the fallback when the value does not read as one. */
export function chosenCount(value: string, fallback: number): number {
  const count = Number.parseInt(value, 10);
  return Number.isNaN(count) ? fallback : count;
}
