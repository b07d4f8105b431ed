// "Import Database…": reads a QR stream through the camera, collects the
// frames until every block is known, and stores the package through
// ImportTransfer as a new database in the list; the user then switches to it
// or keeps the current one.
import { bytesToBase64 } from "../../../logic/base64";
import { api, byId, isolate, setIsolatedText, showDialog } from "../../../shell";
import type { DatabaseInfo } from "../../../types";
import {
  SAMPLE_INTERVAL_MS,
  cameraFailureMessage,
  cameraLabel,
  noCameraMessage,
  progressPercent,
  sampleSize,
} from "./camera-rules";
import { FountainReceiver } from "./fountain";
import { QrReader } from "./qr-reader";

interface Session {
  receiver: FountainReceiver;
  stream: MediaStream | null;
  reader: QrReader | null;
  scanning: boolean;
  lastSample: number;
  saved: DatabaseInfo | null;
}

let session: Session | null = null;

const video = () => byId<HTMLVideoElement>("tx-recv-video");
const chooser = () => byId<HTMLSelectElement>("tx-recv-cam");

function reason(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

function setProgress(percent: number): void {
  byId("tx-recv-bar").style.width = `${percent}%`;
  byId("tx-recv-progress").setAttribute("aria-valuenow", String(percent));
}

function setStatus(text: string): void {
  byId("tx-recv-status").textContent = text;
}

function showError(text: string, offerRetry: boolean): void {
  const line = byId("tx-recv-error");
  line.textContent = text;
  line.hidden = false;
  byId("tx-recv-retry").hidden = !offerRetry;
}

function clearDialog(): void {
  setProgress(0);
  setStatus("Waiting for a code…");
  for (const id of ["tx-recv-error", "tx-recv-result", "tx-recv-retry", "tx-recv-switch", "tx-recv-keep"]) byId(id).hidden = true;
}

function stopCamera(current: Session): void {
  current.scanning = false;
  current.stream?.getTracks().forEach((track) => track.stop());
  current.stream = null;
  current.reader?.dispose();
  current.reader = null;
  video().srcObject = null;
  byId("tx-recv-stage").hidden = true;
}

function endSession(): void {
  if (session) stopCamera(session);
  session = null;
}

function newSession(): Session {
  endSession();
  session = { receiver: new FountainReceiver(), stream: null, reader: null, scanning: false, lastSample: 0, saved: null };
  return session;
}

// ---- Camera ----

async function startCamera(current: Session, deviceId: string): Promise<void> {
  const constraints: MediaTrackConstraints = { width: { ideal: 1280 }, height: { ideal: 720 } };
  if (deviceId) constraints.deviceId = { exact: deviceId };
  let stream: MediaStream;
  try {
    stream = await navigator.mediaDevices.getUserMedia({ video: constraints, audio: false });
  } catch (error) {
    if (session === current) showError(cameraFailureMessage(error), true);
    return;
  }
  if (session !== current) {
    stream.getTracks().forEach((track) => track.stop()); // the dialog closed meanwhile
    return;
  }
  current.stream = stream;
  const picture = video();
  picture.muted = true;
  picture.srcObject = stream;
  byId("tx-recv-stage").hidden = false;
  picture.play().catch((error: unknown) => console.warn("camera picture:", error));
  await listCameras(current, stream.getVideoTracks()[0]?.getSettings().deviceId ?? deviceId);
  await startScanning(current);
}

async function listCameras(current: Session, inUse: string): Promise<void> {
  let cameras: MediaDeviceInfo[] = [];
  try {
    cameras = (await navigator.mediaDevices.enumerateDevices()).filter((device) => device.kind === "videoinput");
  } catch (error) {
    console.warn("listing cameras:", error);
  }
  if (session !== current) return;
  byId("tx-recv-cam-field").hidden = cameras.length < 2;
  const options = cameras.map((camera, i) => new Option(cameraLabel(camera.label, i), camera.deviceId, false, camera.deviceId === inUse));
  chooser().replaceChildren(...(cameras.length < 2 ? [] : options));
}

function chosenCamera(): string {
  return byId("tx-recv-cam-field").hidden ? "" : chooser().value;
}

// ---- Scanning ----

async function startScanning(current: Session): Promise<void> {
  const reader = new QrReader();
  current.reader = reader;
  try {
    await reader.load();
  } catch (error) {
    if (current.reader === reader) showError(`The code reader could not be started: ${reason(error)}`, true);
    return;
  }
  if (current.reader !== reader) return; // the camera stopped meanwhile
  current.scanning = true;
  const canvas = document.createElement("canvas");
  const context = canvas.getContext("2d", { willReadFrequently: true });
  if (!context) {
    showError("The camera could not be started: the picture cannot be read", true);
    return;
  }
  const onFrame = (time: number) => {
    if (!current.scanning) return;
    requestAnimationFrame(onFrame);
    const picture = video();
    if (time - current.lastSample < SAMPLE_INTERVAL_MS) return;
    if (picture.readyState < HTMLMediaElement.HAVE_CURRENT_DATA || !picture.videoWidth || current.reader?.busy) return;
    current.lastSample = time;
    const size = sampleSize(picture.videoWidth, picture.videoHeight);
    if (canvas.width !== size.width || canvas.height !== size.height) {
      canvas.width = size.width;
      canvas.height = size.height;
    }
    context.drawImage(picture, 0, 0, size.width, size.height);
    current.reader
      ?.read(context.getImageData(0, 0, size.width, size.height))
      .then((text) => {
        if (text !== null && current.scanning) takeText(current, text);
      })
      .catch((error: unknown) => console.warn("QR decoding:", error));
  };
  requestAnimationFrame(onFrame);
}

function takeText(current: Session, text: string): void {
  const receiver = current.receiver;
  const outcome = receiver.addText(text);
  if (outcome === "invalid" || outcome === "repeated") return;
  setProgress(progressPercent(receiver.knownCount, receiver.blockCount));
  setStatus(`Importing: ${receiver.knownCount} of ${receiver.blockCount} blocks`);
  if (outcome === "complete") void save(current);
}

async function save(current: Session): Promise<void> {
  stopCamera(current);
  setProgress(100);
  setStatus("Transfer complete. Saving…");
  let saved: DatabaseInfo;
  try {
    saved = await api.databases.importTransfer(bytesToBase64(current.receiver.packageBytes()));
  } catch (error) {
    if (session === current) showError(`The transfer finished but could not be saved: ${reason(error)}`, true);
    return;
  }
  if (session !== current) return;
  current.saved = saved;
  setStatus("Transfer complete.");
  const result = byId("tx-recv-result");
  setIsolatedText(result, `Saved as "${isolate(saved.name)}" (${saved.size}). Your current database was not changed. You can switch to it now or pick it from the database list later.`);
  result.hidden = false;
  byId("tx-recv-switch").hidden = false;
  byId("tx-recv-keep").hidden = false;
  byId("tx-recv-switch").focus();
  await databaseList.reloadDatabaseList();
}

// ---- The dialog ----

function begin(deviceId: string): void {
  const current = newSession();
  clearDialog();
  if (!navigator.mediaDevices?.getUserMedia) {
    showError(noCameraMessage(window.isSecureContext), false);
    return;
  }
  void startCamera(current, deviceId);
}

export function openReceiveDialog(): void {
  byId("tx-recv-cam-field").hidden = true;
  showDialog("tx-recv-modal");
  begin("");
}

function closeDialog(): void {
  byId<HTMLDialogElement>("tx-recv-modal").close();
}

function switchToReceived(): void {
  const saved = session?.saved;
  closeDialog();
  if (saved) void databaseList.switchToDatabase(saved);
}

/** What the receive dialog asks of the database list it was opened from. */
export interface DatabaseListHooks {
  /** Reads the list again, now that a received copy is in it. */
  reloadDatabaseList(): Promise<void>;
  /** Switches to a listed database. */
  switchToDatabase(info: DatabaseInfo): Promise<void>;
}

let databaseList: DatabaseListHooks;

export function attachReceiveDialog(hooks: DatabaseListHooks): void {
  databaseList = hooks;
  byId("tx-recv-close").addEventListener("click", closeDialog);
  byId("tx-recv-keep").addEventListener("click", closeDialog);
  byId("tx-recv-switch").addEventListener("click", switchToReceived);
  byId("tx-recv-retry").addEventListener("click", () => begin(chosenCamera()));
  chooser().addEventListener("change", () => {
    const current = session;
    // The collected blocks stay; only the picture's source changes.
    if (!current || current.receiver.complete) return;
    stopCamera(current);
    void startCamera(current, chooser().value);
  });
  // However the dialog closes (button, Escape, switching), the camera stops with it.
  byId("tx-recv-modal").addEventListener("close", endSession);
}
