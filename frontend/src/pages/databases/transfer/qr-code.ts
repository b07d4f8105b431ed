// Turns a frame text into QR modules and draws them: one alphanumeric
// segment at error-correction level M in the smallest version that holds it,
// a quiet zone of 3 modules, black on white, at a whole number of pixels per
// module chosen from the window's size.
import { create } from "qrcode";

export const QUIET_ZONE = 3;
const MIN_SCALE = 2;

export interface QrModules {
  /** Modules per side, quiet zone excluded. */
  size: number;
  version: number;
  isDark(row: number, column: number): boolean;
}

export function qrModules(text: string): QrModules {
  const symbol = create([{ data: text, mode: "alphanumeric" }], { errorCorrectionLevel: "M" });
  const { size, data } = symbol.modules;
  return { size, version: symbol.version, isDark: (row, column) => data[row * size + column] === 1 };
}

/** Pixels per module: the largest whole number that fits the code and its quiet zone in the space the window leaves, at least 2. */
export function moduleScale(modules: number, windowWidth: number, windowHeight: number): number {
  const space = Math.max(220, Math.min(windowWidth - 440, windowHeight - 190));
  return Math.max(MIN_SCALE, Math.floor(space / (modules + 2 * QUIET_ZONE)));
}

/** Draws the code at `scale` CSS pixels per module, sharp on high-density screens. */
export function drawQr(canvas: HTMLCanvasElement, modules: QrModules, scale: number): void {
  const side = (modules.size + 2 * QUIET_ZONE) * scale;
  const density = Math.max(1, Math.round(window.devicePixelRatio || 1));
  const pixel = scale * density;
  // Resizing clears the canvas, so only when the size really changes.
  if (canvas.width !== side * density || canvas.height !== side * density) canvas.width = canvas.height = side * density;
  canvas.style.width = canvas.style.height = `${side}px`;
  const context = canvas.getContext("2d");
  if (!context) throw new Error("the canvas cannot be drawn on");
  context.fillStyle = "#ffffff";
  context.fillRect(0, 0, canvas.width, canvas.height);
  context.fillStyle = "#000000";
  for (let row = 0; row < modules.size; row++) {
    for (let column = 0; column < modules.size; column++) {
      if (modules.isDark(row, column)) context.fillRect((column + QUIET_ZONE) * pixel, (row + QUIET_ZONE) * pixel, pixel, pixel);
    }
  }
}
