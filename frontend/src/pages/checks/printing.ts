// Printing a check: the visible elements copied into the print frame in
// black without the background, the preview overlay, the proposed file name,
// the printer's calibration offset and the calibration test sheet.
import { api, byId, onEscape } from "../../shell";
import { FACE_ELEMENTS, FACE_HEIGHT, FACE_WIDTH, checkState } from "./elements";
import { isShownOnFace, redrawFace } from "./face";
import { bankDetailsReady } from "./settings-section";

/**
 * The print style sheet lays the document out 149% as wide as the paper, and
 * the browser shrinks it to fit: measured in Chromium's PDF, one CSS pixel of
 * the face prints as 1/1.5 of a CSS pixel (0.5 pt).
 */
const PRINT_SCALE = 1 / 1.5;
const CSS_PX_PER_MM = 96 / 25.4;

/** A length on paper in millimetres, as CSS pixels of the frame. */
const paperMm = (mm: number) => (mm * CSS_PX_PER_MM) / PRINT_SCALE;

let returnFocusTo: HTMLElement | null = null;
/** What to do once the preview closes (a reprint puts the form back to a new check). */
let whenClosed: (() => void) | null = null;

function emptyFrame(): HTMLElement {
  const frame = byId("ck-print-frame");
  frame.replaceChildren();
  frame.style.background = "none";
  frame.style.width = `${FACE_WIDTH}px`;
  frame.style.height = `${FACE_HEIGHT}px`;
  const offset = checkState.layout.printOffset ?? { xMm: 0, yMm: 0 };
  frame.style.setProperty("--ck-print-x", `${paperMm(offset.xMm)}px`);
  frame.style.setProperty("--ck-print-y", `${paperMm(offset.yMm)}px`);
  return frame;
}

/** Black text on nothing, for the copy and everything inside it. */
function inkOnly(copy: HTMLElement): void {
  for (const element of [copy, ...copy.querySelectorAll<HTMLElement | SVGElement>("*")]) {
    element.style.color = "#000";
    element.style.background = "transparent";
  }
}

function fillFrameWithCheck(): void {
  const frame = emptyFrame();
  for (const { id } of FACE_ELEMENTS) {
    if (!isShownOnFace(id)) continue;
    const source = byId(id);
    const copy = source.cloneNode(true) as HTMLElement;
    copy.id = `print-${id}`;
    copy.style.top = source.style.top;
    copy.style.left = source.style.left;
    copy.hidden = false;
    inkOnly(copy);
    frame.append(copy);
  }
}

function outline(className: string, top: number, left: number, width: number, height: number, label = ""): HTMLElement {
  const box = document.createElement("div");
  box.className = className;
  Object.assign(box.style, { top: `${top}px`, left: `${left}px`, width: `${width}px`, height: `${height}px` });
  box.textContent = label;
  return box;
}

/** Millimetre ticks along the top and left edges, numbered every centimetre. */
function rulers(): HTMLElement[] {
  const ticks: HTMLElement[] = [];
  for (let mm = 0; paperMm(mm) <= FACE_WIDTH; mm += 1) {
    const length = mm % 10 === 0 ? 18 : mm % 5 === 0 ? 12 : 7;
    ticks.push(outline("ck-tick", 0, paperMm(mm), 1, length, mm % 10 === 0 && mm ? String(mm / 10) : ""));
  }
  for (let mm = 0; paperMm(mm) <= FACE_HEIGHT; mm += 1) {
    const length = mm % 10 === 0 ? 18 : mm % 5 === 0 ? 12 : 7;
    ticks.push(outline("ck-tick ck-tick-side", paperMm(mm), 0, length, 1, mm % 10 === 0 && mm ? String(mm / 10) : ""));
  }
  return ticks;
}

/** The face's edge, a ruler in centimetres, and a labelled box where each shown element prints. */
function fillFrameWithTestSheet(): void {
  const frame = emptyFrame();
  const face = byId("check-box-preview");
  frame.append(outline("ck-test-box ck-test-face", 0, 0, FACE_WIDTH, FACE_HEIGHT), ...rulers());
  for (const { id, label } of FACE_ELEMENTS) {
    if (!isShownOnFace(id)) continue;
    const element = byId(id);
    // offsetWidth and offsetHeight are in the face's own (unscaled) pixels.
    const top = element.offsetTop;
    const left = element.offsetLeft;
    const width = Math.max(element.offsetWidth, 40);
    const height = Math.max(element.offsetHeight, 16);
    if (face.contains(element)) frame.append(outline("ck-test-box", top, left, width, height, label));
  }
}

function proposedFileName(): string {
  const number = byId<HTMLInputElement>("ck-number-input").value.trim();
  const payee = byId<HTMLInputElement>("ck-payto-input").value.trim();
  return ["Check", number && `#${number}`, payee && `- ${payee}`].filter(Boolean).join(" ");
}

function showPreview(fileName: string): void {
  returnFocusTo = document.activeElement instanceof HTMLElement ? document.activeElement : null;
  const overlay = byId("check-print-preview");
  overlay.dataset.fileName = fileName;
  overlay.hidden = false;
  document.documentElement.classList.add("ck-printing");
  byId("ck-preview-print").focus();
}

export function closePrintPreview(): void {
  const overlay = byId("check-print-preview");
  if (overlay.hidden) return;
  overlay.hidden = true;
  document.documentElement.classList.remove("ck-printing");
  returnFocusTo?.focus();
  returnFocusTo = null;
  const after = whenClosed;
  whenClosed = null;
  after?.();
}

/**
 * Redraws the face, copies what prints into the frame and shows the preview;
 * afterClose runs once it is closed. Without the bank's details no preview
 * opens: the settings ask for them. An amount the face refuses opens none
 * either: its reason stays under the amount field, which takes the focus.
 */
export function openPrintPreview(afterClose?: () => void): void {
  redrawFace();
  if (!bankDetailsReady(checkState.settings)) {
    afterClose?.();
    return;
  }
  if (!byId("ck-err-amount").hidden) {
    byId("ck-amount-input").focus();
    return;
  }
  fillFrameWithCheck();
  whenClosed = afterClose ?? null;
  showPreview(proposedFileName());
}

function openTestSheet(): void {
  redrawFace();
  fillFrameWithTestSheet();
  showPreview("Check test sheet");
}

async function printNow(): Promise<void> {
  const name = byId("check-print-preview").dataset.fileName ?? "Check";
  try {
    await api.host.setPrintFileName(name);
  } catch (error) {
    // The print itself still works; only the proposed file name is missing.
    console.warn("SetPrintFileName:", error);
  }
  window.print();
}

export function attachPrinting(): void {
  byId("ck-preview-close").addEventListener("click", closePrintPreview);
  byId("ck-preview-print").addEventListener("click", () => void printNow());
  byId("cl-test-btn").addEventListener("click", openTestSheet);
  onEscape(closePrintPreview);
}
