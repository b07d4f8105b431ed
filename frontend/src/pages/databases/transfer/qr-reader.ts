// The page's side of the decoding worker: loads the reader into it, then
// hands it one picture at a time and answers with the text found, if any.
import type { WorkerAnswer, WorkerRequest } from "./qr-decode-worker";

// The worker's bundled source, put in by the build (build.mjs).
declare const __QR_WORKER_SOURCE__: string;

const READER_WASM = "assets/zxing_reader.wasm";

export class QrReader {
  private readonly worker: Worker;
  private readonly address: string;
  private waiting: { id: number; resolve: (text: string | null) => void } | null = null;
  private loading: { resolve: () => void; reject: (error: Error) => void } | null = null;
  private nextId = 1;

  constructor() {
    this.address = URL.createObjectURL(new Blob([__QR_WORKER_SOURCE__], { type: "text/javascript" }));
    this.worker = new Worker(this.address);
    this.worker.onmessage = ({ data }: MessageEvent<WorkerAnswer>) => (data.kind === "loaded" ? this.loaded(data.error) : this.decoded(data));
  }

  /** Fetches the reader and starts it in the worker; rejects with the reason it cannot read. */
  async load(): Promise<void> {
    const response = await fetch(READER_WASM);
    if (!response.ok) throw new Error(`${READER_WASM} answered ${response.status}`);
    const wasm = await response.arrayBuffer();
    await new Promise<void>((resolve, reject) => {
      this.loading = { resolve, reject };
      this.send({ kind: "load", wasm }, [wasm]);
    });
  }

  /** True while a picture is being read; the caller skips pictures meanwhile. */
  get busy(): boolean {
    return this.waiting !== null;
  }

  /** Reads the picture (its buffer moves to the worker). */
  read(picture: ImageData): Promise<string | null> {
    const id = this.nextId++;
    const pixels = picture.data.buffer as ArrayBuffer;
    return new Promise((resolve) => {
      this.waiting = { id, resolve };
      this.send({ kind: "decode", id, width: picture.width, height: picture.height, pixels }, [pixels]);
    });
  }

  dispose(): void {
    this.waiting?.resolve(null);
    this.waiting = null;
    this.loading?.reject(new Error("the code reader was closed"));
    this.loading = null;
    this.worker.terminate();
    URL.revokeObjectURL(this.address);
  }

  private send(request: WorkerRequest, transfer: Transferable[]): void {
    this.worker.postMessage(request, transfer);
  }

  private loaded(error: string | undefined): void {
    const loading = this.loading;
    this.loading = null;
    if (error) loading?.reject(new Error(error));
    else loading?.resolve();
  }

  private decoded(answer: Extract<WorkerAnswer, { kind: "decoded" }>): void {
    if (answer.error) console.warn("QR decoding:", answer.error);
    if (this.waiting?.id !== answer.id) return;
    const { resolve } = this.waiting;
    this.waiting = null;
    resolve(answer.text);
  }
}
