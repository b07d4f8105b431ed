// The status switch of a record row: on while the record is active; flipping
// it pauses or resumes the record through the page's toggle operation.
import { noteRowSpot } from "../shell";

export const ACTIVE_TOOLTIP = "Active — click to pause";
export const PAUSED_TOOLTIP = "Paused — click to resume";

/** The switch alone; `toggle` runs when the user flips it. */
export function statusSwitch(active: boolean, recordName: string, toggle: () => unknown): HTMLInputElement {
  const input = document.createElement("input");
  input.type = "checkbox";
  input.className = "switch";
  input.setAttribute("role", "switch");
  input.checked = active;
  input.dataset.control = "status";
  input.title = active ? ACTIVE_TOOLTIP : PAUSED_TOOLTIP;
  input.setAttribute("aria-label", `${recordName}: ${active ? "active" : "paused"}`);
  input.addEventListener("change", () => {
    // The fresh list redraws the row; until then the switch cannot be flipped twice.
    // Disabling drops the focus, so the spot is noted first for the redraw to return to.
    noteRowSpot(input);
    input.disabled = true;
    void toggle();
  });
  return input;
}

/** A table cell with the switch, and the word "Paused" under it while paused: dimming alone does not tell everyone. */
export function statusCell(active: boolean, recordName: string, toggle: () => unknown): HTMLTableCellElement {
  const td = document.createElement("td");
  td.className = "cell-status";
  td.append(statusSwitch(active, recordName, toggle));
  if (!active) {
    const word = document.createElement("span");
    word.className = "status-word";
    word.textContent = "Paused";
    td.append(word);
  }
  return td;
}
