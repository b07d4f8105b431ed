// The decoding worker: reads pictures off the page's main thread so that the
// receiving dialog stays responsive. Bundled on its own (see build.mjs) and
// started from a blob address; the page hands it the reader's WebAssembly
// first, then one picture at a time.
import { decodeQr, loadDecoder } from "./qr-decoder";

export type WorkerRequest =
  | { kind: "load"; wasm: ArrayBuffer }
  | { kind: "decode"; id: number; width: number; height: number; pixels: ArrayBuffer };

export type WorkerAnswer =
  | { kind: "loaded"; error?: string }
  | { kind: "decoded"; id: number; text: string | null; error?: string };

interface WorkerScope {
  onmessage: ((event: MessageEvent<WorkerRequest>) => void) | null;
  postMessage(message: WorkerAnswer): void;
}

const scope = self as unknown as WorkerScope;

scope.onmessage = async ({ data }) => {
  if (data.kind === "load") {
    try {
      await loadDecoder(data.wasm);
      scope.postMessage({ kind: "loaded" });
    } catch (error) {
      scope.postMessage({ kind: "loaded", error: String(error) });
    }
    return;
  }
  try {
    scope.postMessage({ kind: "decoded", id: data.id, text: await decodeQr(new Uint8ClampedArray(data.pixels), data.width, data.height) });
  } catch (error) {
    scope.postMessage({ kind: "decoded", id: data.id, text: null, error: String(error) });
  }
};
