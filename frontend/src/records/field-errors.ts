// The error lines under a dialog's fields: showing one marks the fields of its
// group invalid for assistive technology and the eye (aria-invalid, a red
// border) and names the line as their description; hiding the last one
// clears the mark.

/** Shows or hides an error line, marking the fields of its group invalid (or valid) with it. */
export function markField(line: HTMLElement, invalid: boolean): void {
  line.hidden = !invalid;
  const group = line.closest(".field");
  if (!group) return;
  for (const control of group.querySelectorAll<HTMLElement>("input, select, textarea")) {
    const invalidHere = invalid || [...group.querySelectorAll<HTMLElement>(".field-error")].some((other) => !other.hidden);
    if (invalidHere) control.setAttribute("aria-invalid", "true");
    else control.removeAttribute("aria-invalid");
    if (invalid) describeBy(control, line.id);
  }
}

/** Adds an id to the control's aria-describedby, keeping what is there (a hint). */
function describeBy(control: HTMLElement, id: string): void {
  const ids = (control.getAttribute("aria-describedby") ?? "").split(/\s+/).filter(Boolean);
  if (!ids.includes(id)) control.setAttribute("aria-describedby", [...ids, id].join(" "));
}

/** The hidden alert line with this id at the end of parent, made on first use. */
export function alertLine(id: string, className: string, parent: Element | null): HTMLElement {
  let line = document.getElementById(id);
  if (!line) {
    line = document.createElement("p");
    line.id = id;
    line.className = className;
    line.setAttribute("role", "alert");
    line.hidden = true;
    parent?.append(line);
  }
  return line;
}

/** The error line that says how to type an amount, under its field; made on first use. */
export function formatLine(input: HTMLInputElement): HTMLElement | null {
  const group = input.closest(".field");
  if (!group) return null;
  return alertLine(`${input.id}-err-format`, "field-error field-error-format", group);
}
