// The inline day-of-month field of a monthly record's row: the user types a
// day and the page stores it at once, clamped to 1–31.
import { noteRowSpot } from "../shell";
import { clampDueDay, MAX_DAY, MIN_DAY } from "./due";

/** A number field holding the day (empty when 0); `store` receives the clamped day on change. */
export function inlineDayField(day: number, recordName: string, store: (day: number) => unknown): HTMLInputElement {
  const input = document.createElement("input");
  input.type = "number";
  input.className = "inline-day";
  input.min = String(MIN_DAY);
  input.max = String(MAX_DAY);
  input.step = "1";
  input.inputMode = "numeric";
  input.placeholder = "—";
  input.title = "Day of month 1–31";
  input.setAttribute("aria-label", `${recordName}: day of month`);
  input.value = day ? String(day) : "";
  input.dataset.control = "day";
  const commit = () => {
    const clamped = clampDueDay(input.value);
    input.value = String(clamped);
    void store(clamped);
  };
  input.addEventListener("change", commit);
  // Enter stores the day as leaving the field does, and the focus stays on the (redrawn) field.
  input.addEventListener("keydown", (event) => {
    if (event.key !== "Enter") return;
    event.preventDefault();
    noteRowSpot(input);
    commit();
  });
  return input;
}
