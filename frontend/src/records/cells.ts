// Building the cells of the record tables. Every user text goes in as text
// (textContent), never as markup, so a name such as "<b>Rent</b>" shows as typed.
import { formatMoney, noteRowSpot } from "../shell";

export function cell(className?: string, ...children: Array<Node | string>): HTMLTableCellElement {
  const td = document.createElement("td");
  if (className) td.className = className;
  td.append(...children);
  return td;
}

/** An element of the given tag and class holding the children (texts go in as text). */
export function element<K extends keyof HTMLElementTagNameMap>(tag: K, className: string, ...children: Array<Node | string>): HTMLElementTagNameMap[K] {
  const node = document.createElement(tag);
  node.className = className;
  node.append(...children);
  return node;
}

export function span(className: string, text: string, title?: string): HTMLSpanElement {
  const element = document.createElement("span");
  element.className = className;
  element.textContent = text;
  if (title) element.title = title;
  return element;
}

/** The record's name, cut short with an ellipsis when too long; the whole name shows on hover. */
export function nameCell(name: string): HTMLTableCellElement {
  return cell("cell-name", span("record-name", name, name));
}

/** An amount in the display currency, right where amounts line up. */
export function moneyCell(amount: number, className = ""): HTMLTableCellElement {
  return cell(`cell-money ${className}`.trim(), formatMoney(amount));
}

/** A pill with a label, e.g. a recurrence ("badge badge-monthly"). */
export function badge(text: string, className: string, title?: string): HTMLSpanElement {
  return span(`badge ${className}`, text, title);
}

/** "—", what a cell shows when its value is not set. */
export function dash(): HTMLSpanElement {
  return span("cell-none", "—");
}

export interface RowAction {
  label: string;
  /** The name screen readers announce, naming the record ("Edit Rent"); the label when absent. */
  accessibleName?: string;
  /** "danger" paints the button red on hover (Delete). */
  tone?: "danger";
  title?: string;
  run(): void;
}

/** The row's buttons ("Edit", "Delete", …), right-aligned in the last column. */
export function actionsCell(actions: readonly RowAction[]): HTMLTableCellElement {
  const buttons = actions.map((action) => {
    const button = document.createElement("button");
    button.type = "button";
    button.className = action.tone === "danger" ? "row-action row-action-danger" : "row-action";
    button.textContent = action.label;
    button.dataset.control = action.label.toLowerCase();
    if (action.accessibleName) button.setAttribute("aria-label", action.accessibleName);
    if (action.title) button.title = action.title;
    button.addEventListener("click", () => action.run());
    return button;
  });
  const wrapper = document.createElement("div");
  wrapper.className = "row-actions";
  wrapper.append(...buttons);
  return cell("cell-actions", wrapper);
}

/**
 * The usual pair: "Edit" opens the dialog, "Delete" deletes at once (the
 * notice that follows offers Undo), keeping the keyboard on the nearest row.
 */
export function editDeleteActions(name: string, edit: () => void, remove: () => unknown): RowAction[] {
  const removeHere = () => {
    noteRowSpot();
    void remove();
  };
  return [
    { label: "Edit", accessibleName: `Edit ${name}`, run: edit },
    { label: "Delete", accessibleName: `Delete ${name}`, tone: "danger", run: removeHere },
  ];
}
