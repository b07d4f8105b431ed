// "Export Database…": asks the backend for a transfer package and shows it as
// an endless stream of QR codes at the chosen speed and code size, with pause
// and resume. Closing the dialog stops the stream.
import { base64ToBytes } from "../../../logic/base64";
import { humanSize } from "../../../logic/human-size";
import { api, byId, showDialog } from "../../../shell";
import type { TransferPayload } from "../../../types";
import { MAX_BLOCKS } from "./frame-format";
import { FountainEncoder, TooManyBlocksError } from "./fountain";
import { drawQr, moduleScale, qrModules } from "./qr-code";
import { CODE_SIZES, SEND_OPTIONS_KEY, blockSizeFor, codesPerSecond, parseSendOptions } from "./send-options";

const NONE = "—";

interface Stream {
  packageBytes: Uint8Array;
  packageTransferId: number;
  encoder: FountainEncoder | null;
  sequence: number;
  paused: boolean;
  timer?: ReturnType<typeof setTimeout>;
}

let stream: Stream | null = null;
// Bumped whenever the dialog opens or closes, so a late answer from the
// backend for an earlier opening is dropped.
let opening = 0;

const canvas = () => byId<HTMLCanvasElement>("tx-send-canvas");
const speedChoice = () => byId<HTMLSelectElement>("tx-send-fps");
const sizeChoice = () => byId<HTMLSelectElement>("tx-send-size-sel");
const pauseButton = () => byId<HTMLButtonElement>("tx-send-pause");

function reason(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

function showMessage(text: string, tone: "info" | "error" = "info"): void {
  const message = byId("tx-send-message");
  message.textContent = text;
  message.dataset.tone = tone;
  message.hidden = false;
  canvas().hidden = true;
}

function setFigures(payload: string, frames: string, showing: string): void {
  byId("tx-send-payload").textContent = payload;
  byId("tx-send-frames").textContent = frames;
  byId("tx-send-showing").textContent = showing;
}

function stopStream(): void {
  if (stream) clearTimeout(stream.timer);
  stream = null;
  pauseButton().disabled = true;
}

/** Why a package cannot be streamed, and what may still work. */
function tooManyBlocksMessage(error: TooManyBlocksError, packageLength: number): string {
  const larger = Object.values(CODE_SIZES).some((size) => Math.ceil(packageLength / size) <= MAX_BLOCKS);
  const advice = larger ? "Choose a larger code size." : "Move a backup copy of the file instead.";
  return `This database is too large for a QR stream at this code size: it would need ${error.blockCount.toLocaleString("en-US")} codes per pass, and a stream carries at most ${MAX_BLOCKS.toLocaleString("en-US")}. ${advice}`;
}

// Starts the stream over from sequence 0 with the chosen code size.
function startPass(current: Stream): void {
  clearTimeout(current.timer);
  current.sequence = 0;
  current.paused = false;
  pauseButton().textContent = "Pause";
  try {
    current.encoder = new FountainEncoder(current.packageBytes, current.packageTransferId, blockSizeFor(sizeChoice().value));
  } catch (error) {
    current.encoder = null;
    pauseButton().disabled = true;
    setFigures(byId("tx-send-payload").textContent ?? NONE, NONE, NONE);
    if (error instanceof TooManyBlocksError) showMessage(tooManyBlocksMessage(error, current.packageBytes.length), "error");
    else showMessage(`Could not prepare the transfer: ${reason(error)}`, "error");
    return;
  }
  pauseButton().disabled = false;
  byId("tx-send-frames").textContent = `${current.encoder.blockCount} per pass`;
  byId("tx-send-message").hidden = true;
  canvas().hidden = false;
  tick(current);
}

function tick(current: Stream): void {
  const encoder = current.encoder;
  if (stream !== current || current.paused || !encoder) return;
  const n = current.sequence;
  try {
    const modules = qrModules(encoder.frameText(n));
    drawQr(canvas(), modules, moduleScale(modules.size, window.innerWidth, window.innerHeight));
  } catch (error) {
    showMessage(`Could not draw the code: ${reason(error)}`, "error");
    stopStream();
    return;
  }
  const k = encoder.blockCount;
  byId("tx-send-showing").textContent = `Pass ${Math.floor(n / k) + 1}, frame ${(n % k) + 1} of ${k}`;
  canvas().dataset.sequence = String(n);
  current.sequence = (n + 1) >>> 0;
  current.timer = setTimeout(() => tick(current), 1000 / codesPerSecond(speedChoice().value));
}

export async function openSendDialog(): Promise<void> {
  stopStream();
  const mine = ++opening;
  showMessage("Preparing…");
  setFigures(NONE, NONE, NONE);
  showDialog("tx-send-modal");
  let payload: TransferPayload;
  let packageBytes: Uint8Array;
  try {
    payload = await api.databases.prepareTransfer();
    packageBytes = base64ToBytes(payload.data);
  } catch (error) {
    if (mine === opening) showMessage(`Could not prepare the transfer: ${reason(error)}`, "error");
    return;
  }
  if (mine !== opening) return;
  byId("tx-send-payload").textContent = `${humanSize(packageBytes.length)} (${humanSize(payload.dbSize)} before compression)`;
  stream = { packageBytes, packageTransferId: payload.transferID >>> 0, encoder: null, sequence: 0, paused: false };
  startPass(stream);
}

function togglePause(): void {
  const current = stream;
  if (!current?.encoder) return;
  current.paused = !current.paused;
  pauseButton().textContent = current.paused ? "Resume" : "Pause";
  if (current.paused) clearTimeout(current.timer);
  else tick(current);
}

function saveOptions(): void {
  const options = { fps: speedChoice().value, size: sizeChoice().value };
  try {
    localStorage.setItem(SEND_OPTIONS_KEY, JSON.stringify(options));
  } catch (error) {
    console.warn("Saving the sender's options:", error);
  }
}

function restoreOptions(): void {
  let stored: string | null = null;
  try {
    stored = localStorage.getItem(SEND_OPTIONS_KEY);
  } catch (error) {
    console.warn("Reading the sender's options:", error);
  }
  const options = parseSendOptions(stored);
  speedChoice().value = options.fps;
  sizeChoice().value = options.size;
}

export function attachSendDialog(): void {
  restoreOptions();
  pauseButton().disabled = true;
  byId("tx-send-close").addEventListener("click", () => byId<HTMLDialogElement>("tx-send-modal").close());
  // However the dialog closes (button, Escape), the stream stops with it.
  byId("tx-send-modal").addEventListener("close", () => {
    opening++;
    stopStream();
  });
  pauseButton().addEventListener("click", togglePause);
  speedChoice().addEventListener("change", saveOptions);
  sizeChoice().addEventListener("change", () => {
    saveOptions();
    if (stream) startPass(stream);
  });
}
