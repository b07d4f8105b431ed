// The page's side of the decoding worker: hands it one picture at a time and
// answers with the text found, if any.
import type { DecodeAnswer, DecodeRequest } from "./qr-decode-worker";

// The worker's bundled source, put in by the build (build.mjs).
declare const __QR_WORKER_SOURCE__: string;

export class QrReader {
  private readonly worker: Worker;
  private readonly address: string;
  private waiting: { id: number; resolve: (text: string | null) => void } | null = null;
  private nextId = 1;

  constructor() {
    this.address = URL.createObjectURL(new Blob([__QR_WORKER_SOURCE__], { type: "text/javascript" }));
    this.worker = new Worker(this.address);
    this.worker.onmessage = ({ data }: MessageEvent<DecodeAnswer>) => {
      if (data.error) console.warn("QR decoding:", data.error);
      if (this.waiting?.id !== data.id) return;
      const { resolve } = this.waiting;
      this.waiting = null;
      resolve(data.text);
    };
  }

  /** True while a picture is being read; the caller skips pictures meanwhile. */
  get busy(): boolean {
    return this.waiting !== null;
  }

  /** Reads the picture (its buffer moves to the worker). */
  read(picture: ImageData): Promise<string | null> {
    const id = this.nextId++;
    const request: DecodeRequest = { id, width: picture.width, height: picture.height, pixels: picture.data.buffer as ArrayBuffer };
    return new Promise((resolve) => {
      this.waiting = { id, resolve };
      this.worker.postMessage(request, [request.pixels]);
    });
  }

  dispose(): void {
    this.waiting?.resolve(null);
    this.waiting = null;
    this.worker.terminate();
    URL.revokeObjectURL(this.address);
  }
}
