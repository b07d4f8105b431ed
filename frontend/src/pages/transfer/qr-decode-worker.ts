// The decoding worker: reads pictures off the page's main thread so that the
// receiving dialog stays responsive. Bundled on its own (see build.mjs) and
// started from a blob address.
import { decodeQr } from "./qr-decoder";

export interface DecodeRequest {
  id: number;
  width: number;
  height: number;
  pixels: ArrayBuffer;
}

export interface DecodeAnswer {
  id: number;
  text: string | null;
  error?: string;
}

interface WorkerScope {
  onmessage: ((event: MessageEvent<DecodeRequest>) => void) | null;
  postMessage(message: DecodeAnswer): void;
}

const scope = self as unknown as WorkerScope;

scope.onmessage = ({ data }) => {
  try {
    scope.postMessage({ id: data.id, text: decodeQr(new Uint8ClampedArray(data.pixels), data.width, data.height) });
  } catch (error) {
    scope.postMessage({ id: data.id, text: null, error: String(error) });
  }
};
