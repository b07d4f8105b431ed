// Finds a QR code in a picture and returns its text. Shared by the decoding
// worker and the decoder benchmark, so both measure the same call.
import jsQR from "jsqr";

/** The text of the code in an RGBA picture, or null when none is found. */
export function decodeQr(pixels: Uint8ClampedArray, width: number, height: number): string | null {
  // A sender draws black on white; trying the inverted picture would double the work.
  const found = jsQR(pixels, width, height, { inversionAttempts: "dontInvert" });
  return found ? found.data : null;
}
