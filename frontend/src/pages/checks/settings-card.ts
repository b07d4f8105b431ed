// The "Check Account Settings" card: the account holder, the bank details
// with the starting check number, and the signature image.
import { readCheckNumber, routingNumberWarning } from "../../logic/check-face";
import { api, byId } from "../../shell";
import type { CheckSettings } from "../../types";
import { redrawFace } from "./face";
import { CHECK_NUMBER_PROBLEM, followNewNextNumber } from "./check-form";
import { checkState, proposedNumber } from "./elements";
import { reason, showProblem } from "./problems";
import { setSettingsOpen } from "./settings-section";

/** Larger images are refused: reading them would stall the page, and a signature needs far less. */
export const SIGNATURE_LIMIT_BYTES = 5 * 1024 * 1024;

const TEXT_FIELDS: Array<[id: string, key: Exclude<keyof CheckSettings, "nextNumber">]> = [
  ["cs-name", "accountName"],
  ["cs-address", "accountAddress"],
  ["cs-city", "accountCity"],
  ["cs-state", "accountState"],
  ["cs-zip", "accountZip"],
  ["cs-bank", "bankName"],
  ["cs-routing", "routingNumber"],
  ["cs-account", "accountNumber"],
];

const input = (id: string) => byId<HTMLInputElement>(id);

function paintRoutingWarning(): void {
  const warning = routingNumberWarning(input("cs-routing").value);
  const line = byId("cs-routing-warn");
  line.textContent = warning;
  line.hidden = !warning;
}

/** Shows the signature preview and "Remove" while there is a signature. */
function paintSignature(): void {
  const preview = byId<HTMLImageElement>("cs-sig-preview");
  if (checkState.signature) preview.src = checkState.signature;
  else preview.removeAttribute("src");
  preview.hidden = !checkState.signature;
  byId("cs-sig-clear").hidden = !checkState.signature;
}

/** Fills the form from the settings held (a stored number of 0 shows as 1001). */
export function fillSettingsForm(): void {
  for (const [id, key] of TEXT_FIELDS) input(id).value = checkState.settings[key];
  input("cs-next-num").value = String(checkState.settings.nextNumber || 1001);
  paintRoutingWarning();
  paintSignature();
}

/** The settings typed in the form; the starting number is 1001 when empty, NaN when it is no usable check number. */
function readSettingsForm(): CheckSettings {
  const settings = { nextNumber: 1001 } as CheckSettings;
  for (const [id, key] of TEXT_FIELDS) settings[key] = input(id).value.trim();
  settings.nextNumber = readCheckNumber(input("cs-next-num").value) ?? 1001;
  return settings;
}

async function saveSettings(): Promise<void> {
  const typed = readSettingsForm();
  if (Number.isNaN(typed.nextNumber)) {
    showProblem("cs-error", CHECK_NUMBER_PROBLEM);
    input("cs-next-num").focus();
    return;
  }
  const proposedBefore = proposedNumber();
  try {
    checkState.settings = await api.checks.saveSettings(typed);
  } catch (error) {
    showProblem("cs-error", `Couldn't save: ${reason(error)}`);
    return;
  }
  showProblem("cs-error", "");
  setSettingsOpen(false);
  byId("check-settings-btn").focus();
  followNewNextNumber(proposedBefore);
  redrawFace();
}

/** The first bytes say what a file is, whatever its name or claimed type. */
async function isPngOrJpeg(file: File): Promise<boolean> {
  const head = new Uint8Array(await file.slice(0, 4).arrayBuffer());
  const png = head[0] === 0x89 && head[1] === 0x50 && head[2] === 0x4e && head[3] === 0x47;
  const jpeg = head[0] === 0xff && head[1] === 0xd8 && head[2] === 0xff;
  return png || jpeg;
}

function readAsDataUrl(file: File): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error ?? new Error("the file could not be read"));
    reader.readAsDataURL(file);
  });
}

function storeSignature(store: () => Promise<boolean>): void {
  store()
    .then((stored) => showProblem("cs-error", stored ? "" : "Couldn't save the signature: the file could not be written"))
    .catch((error: unknown) => showProblem("cs-error", `Couldn't save the signature: ${reason(error)}`));
}

async function useChosenFile(file: File): Promise<void> {
  if (file.size > SIGNATURE_LIMIT_BYTES) {
    showProblem("cs-error", "That image is larger than 5 MB. Please choose a smaller PNG or JPG.");
    return;
  }
  if (!(await isPngOrJpeg(file))) {
    showProblem("cs-error", "That file is not a PNG or JPG image. Please choose a signature image.");
    return;
  }
  let dataUrl: string;
  try {
    dataUrl = await readAsDataUrl(file);
  } catch (error) {
    showProblem("cs-error", `Couldn't read the image: ${reason(error)}`);
    return;
  }
  showProblem("cs-error", "");
  checkState.signature = dataUrl;
  paintSignature();
  redrawFace();
  storeSignature(() => api.checks.saveSignature(dataUrl));
}

function removeSignature(): void {
  checkState.signature = "";
  paintSignature();
  redrawFace();
  byId("cs-sig-btn").focus();
  storeSignature(() => api.checks.deleteSignature());
}

export function attachSettingsCard(): void {
  byId("check-settings-btn").addEventListener("click", () => setSettingsOpen(byId("check-settings-body").hidden));
  byId("cs-cancel-btn").addEventListener("click", () => {
    setSettingsOpen(false);
    byId("check-settings-btn").focus();
  });
  byId("cs-save-btn").addEventListener("click", () => void saveSettings());
  byId("cs-routing").addEventListener("input", paintRoutingWarning);
  const chooser = input("cs-sig-file");
  byId("cs-sig-btn").addEventListener("click", () => chooser.click());
  chooser.addEventListener("change", () => {
    const file = chooser.files?.[0];
    // Cleared so that choosing the same file again still reports a change.
    chooser.value = "";
    if (file) void useChosenFile(file);
  });
  byId("cs-sig-clear").addEventListener("click", removeSignature);
}
