// The way back when the database file is removed from its folder while
// Fenrow has it open: the backend refuses every change from then on, and the
// first refusal opens a dialog on top of wherever the user acted, offering to
// write the open data back to its place (or another). Once written, Fenrow
// works on that file and the refused change can simply be made again.
import { api, listenToFailures } from "../backend/facade";
import { byId, maybeById, setIsolatedText } from "./dom";
import { failureReason, showNotice } from "./notice";

/** The backend's refusal of a change while its file is gone from its folder. */
export const FILE_REMOVED = "Fenrow's database file was removed from its folder; your data is still open — Save it back";

const DIALOG_ID = "save-back-modal";
let returnFocusTo: HTMLElement | null = null;
let saving = false;

function isFileRemoved(error: unknown): boolean {
  return error instanceof Error && error.message === FILE_REMOVED;
}

async function offerSaveBack(): Promise<void> {
  const dialog = maybeById<HTMLDialogElement>(DIALOG_ID);
  if (!dialog || dialog.open) return;
  returnFocusTo = document.activeElement instanceof HTMLElement ? document.activeElement : null;
  const path = await api.host.dbPath().catch(() => "");
  if (dialog.open) return;
  byId<HTMLInputElement>("save-back-path").value = path;
  byId("save-back-error").hidden = true;
  dialog.showModal();
  byId("save-back-save").focus();
}

function closeOffer(): void {
  const dialog = byId<HTMLDialogElement>(DIALOG_ID);
  if (dialog.open) dialog.close();
}

async function saveBack(): Promise<void> {
  if (saving) return;
  saving = true;
  const button = byId<HTMLButtonElement>("save-back-save");
  const error = byId("save-back-error");
  button.disabled = true;
  button.textContent = "Saving…";
  error.hidden = true;
  try {
    const written = await api.databases.saveBack(byId<HTMLInputElement>("save-back-path").value.trim());
    closeOffer();
    showNotice(`Saved back to ${written}. Your work goes on there; make your last change again.`);
  } catch (failure) {
    setIsolatedText(error, `Couldn't save it back: ${failureReason(failure)}`);
    error.hidden = false;
  } finally {
    saving = false;
    button.disabled = false;
    button.textContent = "Save It Back";
  }
}

export function attachSaveBack(): void {
  listenToFailures((_operation, error) => {
    if (isFileRemoved(error)) void offerSaveBack();
  });
  const dialog = maybeById<HTMLDialogElement>(DIALOG_ID);
  if (!dialog) return;
  byId("save-back-form").addEventListener("submit", (event) => {
    event.preventDefault();
    void saveBack();
  });
  byId("save-back-close").addEventListener("click", closeOffer);
  byId("save-back-later").addEventListener("click", closeOffer);
  dialog.addEventListener("close", () => {
    if (returnFocusTo?.isConnected) returnFocusTo.focus();
    returnFocusTo = null;
  });
}
