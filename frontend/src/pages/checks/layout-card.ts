// The "Check Layout" card and dragging on the preview: which elements show,
// their font sizes, their places, and the printer's calibration offset.
// Every change is stored at once; the page keeps the layout the backend returns.
import { draggedPosition } from "../../logic/check-face";
import { api, byId, currencySymbol } from "../../shell";
import type { CheckLayout } from "../../types";
import { applyLayoutToFace, currentFontSize } from "./face";
import { checkState, FACE_ELEMENTS } from "./elements";
import { reason, showProblem } from "./problems";

const MIN_SIZE = 8;
const MAX_SIZE = 72;

async function storeLayout(layout: CheckLayout): Promise<void> {
  try {
    checkState.layout = await api.checks.saveLayout(layout);
    showProblem("cl-error", "");
  } catch (error) {
    showProblem("cl-error", `Couldn't save the layout: ${reason(error)}`);
  }
}

/** Applies the current layout to the face and paints the ticks and size fields to match. */
export function applyLayout(): void {
  applyLayoutToFace();
  for (const { id, key, sized } of FACE_ELEMENTS) {
    const shown = checkState.layout.visible[key] !== false;
    const toggle = document.getElementById(`cl-toggle-${key}`) as HTMLInputElement | null;
    if (toggle) toggle.checked = shown;
    toggle?.closest(".ck-layout-row")?.classList.toggle("ck-layout-row-off", !shown);
    const size = document.getElementById(`cl-fs-${key}`) as HTMLInputElement | null;
    if (sized && size) size.value = String(checkState.layout.fontSizes?.[id] ?? currentFontSize(id));
  }
  byId<HTMLInputElement>("cl-offset-x").value = String(checkState.layout.printOffset?.xMm ?? 0);
  byId<HTMLInputElement>("cl-offset-y").value = String(checkState.layout.printOffset?.yMm ?? 0);
}

function applySize(id: string, size: number): void {
  byId(id).style.fontSize = `${size}px`;
  checkState.layout.fontSizes = { ...(checkState.layout.fontSizes ?? {}), [id]: size };
  void storeLayout(checkState.layout);
}

function sizeButton(label: string, title: string, step: number, field: HTMLInputElement, id: string): HTMLButtonElement {
  const button = document.createElement("button");
  button.type = "button";
  button.className = "btn btn-ghost btn-sm ck-size-step";
  button.textContent = label;
  button.title = title;
  button.setAttribute("aria-label", title);
  button.addEventListener("click", () => {
    const current = Number.parseInt(field.value, 10);
    const next = Math.min(MAX_SIZE, Math.max(MIN_SIZE, (Number.isNaN(current) ? 14 : current) + step));
    field.value = String(next);
    applySize(id, next);
  });
  return button;
}

function layoutRow(id: string, key: string, label: string, sized: boolean): HTMLElement {
  const row = document.createElement("div");
  row.className = "ck-layout-row";
  const tick = document.createElement("label");
  tick.className = "ck-layout-tick";
  const box = document.createElement("input");
  box.type = "checkbox";
  box.id = `cl-toggle-${key}`;
  box.addEventListener("change", () => {
    checkState.layout.visible = { ...checkState.layout.visible, [key]: box.checked };
    applyLayout();
    void storeLayout(checkState.layout);
  });
  tick.append(box, document.createTextNode(label));
  row.append(tick);
  if (sized) {
    const field = document.createElement("input");
    field.type = "number";
    field.id = `cl-fs-${key}`;
    field.className = "input ck-size-field";
    field.min = String(MIN_SIZE);
    field.max = String(MAX_SIZE);
    field.setAttribute("aria-label", `${label} font size`);
    field.addEventListener("input", () => {
      const size = Number(field.value);
      if (Number.isInteger(size) && size >= MIN_SIZE && size <= MAX_SIZE) applySize(id, size);
    });
    const sizes = document.createElement("div");
    sizes.className = "ck-size-control";
    sizes.append(sizeButton("−", `Smaller ${label}`, -1, field, id), field, sizeButton("+", `Larger ${label}`, 1, field, id));
    row.append(sizes);
  }
  return row;
}

/** Builds the list of toggles and size controls, one row per element. */
export function buildLayoutList(): void {
  const list = byId("check-layout-toggles");
  list.replaceChildren(
    ...FACE_ELEMENTS.map(({ id, key, label, sized }) =>
      layoutRow(id, key, key === "amount" ? label.replace("$", currencySymbol()) : label, sized),
    ),
  );
  applyLayout();
}

/** The places and sizes of all twelve elements as they stand now. */
function layoutFromFace(): CheckLayout {
  const positions: CheckLayout["positions"] = {};
  const fontSizes: Record<string, number> = {};
  for (const { id } of FACE_ELEMENTS) {
    const element = byId(id);
    positions[id] = { top: Number.parseInt(element.style.top, 10) || 0, left: Number.parseInt(element.style.left, 10) || 0 };
    fontSizes[id] = currentFontSize(id);
  }
  return { ...checkState.layout, positions, fontSizes };
}

function attachDragging(): void {
  const face = byId("check-box-preview");
  face.addEventListener("pointerdown", (event) => {
    const element = (event.target as Element).closest<HTMLElement>(".ck-el");
    if (!element || event.button !== 0) return;
    event.preventDefault();
    const start = { top: Number.parseInt(element.style.top, 10) || 0, left: Number.parseInt(element.style.left, 10) || 0 };
    const origin = { x: event.clientX, y: event.clientY };
    element.classList.add("ck-dragging");
    element.setPointerCapture(event.pointerId);
    const move = (moved: PointerEvent) => {
      const place = draggedPosition(start, moved.clientX - origin.x, moved.clientY - origin.y);
      element.style.top = `${place.top}px`;
      element.style.left = `${place.left}px`;
    };
    const release = () => {
      element.removeEventListener("pointermove", move);
      element.removeEventListener("pointerup", release);
      element.removeEventListener("pointercancel", release);
      element.classList.remove("ck-dragging");
      void storeLayout(layoutFromFace());
    };
    element.addEventListener("pointermove", move);
    element.addEventListener("pointerup", release);
    element.addEventListener("pointercancel", release);
  });
}

function toggleSection(): void {
  const body = byId("check-layout-body");
  const button = byId("check-layout-btn");
  body.hidden = !body.hidden;
  button.textContent = body.hidden ? "Customize" : "Close";
  button.setAttribute("aria-expanded", String(!body.hidden));
}

function storeOffset(): void {
  const read = (id: string) => {
    const value = Number(byId<HTMLInputElement>(id).value);
    return Number.isFinite(value) ? Math.max(-25, Math.min(25, value)) : 0;
  };
  checkState.layout.printOffset = { xMm: read("cl-offset-x"), yMm: read("cl-offset-y") };
  void storeLayout(checkState.layout);
}

export function attachLayoutCard(): void {
  byId("check-layout-btn").addEventListener("click", toggleSection);
  byId("cl-reset-btn").addEventListener("click", async () => {
    // An empty object makes the backend answer every default position.
    await storeLayout({ ...checkState.layout, positions: {} });
    applyLayout();
  });
  byId("cl-offset-x").addEventListener("change", storeOffset);
  byId("cl-offset-y").addEventListener("change", storeOffset);
  attachDragging();
}
