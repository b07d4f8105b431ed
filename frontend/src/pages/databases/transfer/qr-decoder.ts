// Finds a QR code in a picture with ZXing-C++ compiled to WebAssembly, which
// read more camera-like pictures, and faster, than jsQR (bench/qr_decoders.mjs).
import { prepareZXingModule, readBarcodes, type ReaderOptions } from "zxing-wasm/reader";

const OPTIONS: ReaderOptions = {
  formats: ["QRCode"],
  // A sender draws black on white; trying the inverted picture would double the work.
  tryInvert: false,
  maxNumberOfSymbols: 1,
};

/** Starts the reader from the WebAssembly module's bytes; resolves once it can read. */
export async function loadDecoder(wasm: ArrayBuffer): Promise<void> {
  await prepareZXingModule({ overrides: { wasmBinary: wasm }, fireImmediately: true });
}

/** The text of the code in an RGBA picture, or null when none is found. */
export async function decodeQr(pixels: Uint8ClampedArray, width: number, height: number): Promise<string | null> {
  const [found] = await readBarcodes({ data: pixels, width, height, colorSpace: "srgb" } as ImageData, OPTIONS);
  return found?.isValid ? found.text : null;
}
