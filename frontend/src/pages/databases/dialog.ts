// The "Database Management" dialog and the database size in the sidebar: the
// file in use, the list of database files with switching and deleting,
// backups (saved through the window's dialog or downloaded by a browser),
// opening another file at the next start or, in a browser, adding an
// uploaded one to the list, and returning to the default. The transfer
// buttons belong to the QR stream dialogs; the receive dialog is handed the
// list's reload and switch, to call after an import.
import { longDatabaseDate, shortDatabaseDate } from "../../logic/database-dates";
import {
  api,
  byId,
  confirmAction,
  confirmPermanentDelete,
  downloadBase64,
  fileHandling,
  hideDialog,
  hostRuntime,
  isolate,
  setIsolatedText,
  showDialog,
  type PageModule,
} from "../../shell";
import type { DatabaseInfo, FileHandling } from "../../types";
import { refreshDatabaseSize } from "../../shell/database-size";
import type { TransferKind } from "./transfer/transfer-dialogs";

const SIZE_REFRESH_MS = 30_000;
const COPIED_NOTE_MS = 2000;
const NO_PATH = "—";
/** The largest database any Fenrow takes in, the same as for a received copy. */
const MAX_UPLOAD_BYTES = 256 * 1024 * 1024;

/** The window picks files through its dialogs; a browser downloads and uploads them. */
const FILE_WORDS: Record<FileHandling, { backup: string; selectTitle: string; select: string }> = {
  dialogs: { backup: "Choose Backup Location…", selectTitle: "Open Different Database", select: "Select Database File…" },
  browser: { backup: "Download Backup", selectTitle: "Add a Database File", select: "Upload Database File…" },
};
let files: FileHandling = "dialogs";

type Tone = "success" | "error" | "dim";

/** The backend's sentence from a failed call. */
function reason(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

function showResult(id: string, text: string, tone: Tone): void {
  const line = byId(id);
  setIsolatedText(line, text);
  line.dataset.tone = tone;
  line.hidden = false;
}

function clearResult(id: string): void {
  const line = byId(id);
  line.textContent = "";
  line.hidden = true;
}

// ---- The list ----

function dateCell(text: string): HTMLTableCellElement {
  const cell = document.createElement("td");
  cell.textContent = shortDatabaseDate(text);
  cell.title = longDatabaseDate(text);
  return cell;
}

function textCell(text: string, className = ""): HTMLTableCellElement {
  const cell = document.createElement("td");
  cell.textContent = text;
  if (className) cell.className = className;
  return cell;
}

function nameCell(info: DatabaseInfo): HTMLTableCellElement {
  const cell = document.createElement("td");
  const name = document.createElement("span");
  name.className = "db-name";
  name.textContent = info.name;
  cell.append(name);
  if (info.active) {
    const badge = document.createElement("span");
    badge.className = "badge db-badge-active";
    badge.textContent = "In use";
    cell.append(" ", badge);
  }
  if (!info.compatible) {
    const note = document.createElement("div");
    note.className = "db-note";
    note.textContent = "Made by a newer version of Fenrow";
    cell.append(note);
  }
  return cell;
}

function deleteCell(info: DatabaseInfo): HTMLTableCellElement {
  const cell = document.createElement("td");
  cell.className = "cell-actions";
  if (!info.removable) return cell;
  const button = document.createElement("button");
  button.type = "button";
  button.className = "icon-button db-delete-btn";
  button.title = "Delete this database file";
  button.setAttribute("aria-label", `Delete ${info.name}`);
  button.innerHTML =
    '<svg viewBox="0 0 20 20" aria-hidden="true"><path d="M4 6h12M8 6V4h4v2M6 6l1 10h6l1-10"/></svg>';
  button.addEventListener("click", (event) => {
    event.stopPropagation();
    askToDelete(info);
  });
  cell.append(button);
  return cell;
}

function databaseRow(info: DatabaseInfo): HTMLTableRowElement {
  const row = document.createElement("tr");
  row.className = "db-row";
  row.title = info.path;
  row.dataset.path = info.path;
  row.classList.toggle("db-row-active", info.active);
  row.classList.toggle("db-row-incompatible", !info.compatible);
  row.append(
    nameCell(info),
    textCell(info.origin),
    dateCell(info.createdAt),
    dateCell(info.updatedAt),
    textCell(info.size, "db-size"),
    deleteCell(info),
  );
  if (info.compatible && !info.active) {
    row.classList.add("db-row-switchable");
    row.tabIndex = 0;
    row.setAttribute("aria-label", `Switch to ${info.name}`);
    row.addEventListener("click", () => askToSwitch(info));
    row.addEventListener("keydown", (event) => {
      if (event.target !== row || (event.key !== "Enter" && event.key !== " ")) return;
      event.preventDefault();
      askToSwitch(info);
    });
  }
  return row;
}

function emptyRow(): HTMLTableRowElement {
  const row = document.createElement("tr");
  const cell = textCell("No databases found.", "db-empty");
  cell.colSpan = 6;
  row.append(cell);
  return row;
}

/** Reads the list afresh and draws it. */
export async function reloadDatabaseList(): Promise<void> {
  let listed: DatabaseInfo[] = [];
  try {
    const answer = await api.databases.list();
    listed = Array.isArray(answer) ? answer : [];
  } catch (error) {
    console.warn("ListDatabases:", error);
  }
  const body = byId<HTMLTableElement>("db-list").tBodies[0];
  body.replaceChildren(...(listed.length > 0 ? listed.map(databaseRow) : [emptyRow()]));
}

/** Switches to the database and reloads the page; a refusal shows in the dialog's list section. */
export async function switchToDatabase(info: DatabaseInfo): Promise<void> {
  try {
    await api.databases.switchTo(info.path);
  } catch (error) {
    showResult("db-list-result", `Could not switch: ${reason(error)}`, "error");
    showDialog("db-modal");
    return;
  }
  window.location.reload();
}

function askToSwitch(info: DatabaseInfo): void {
  confirmAction(
    `Switch to "${isolate(info.name)}"? Fenrow will reload with that database. Nothing is deleted or overwritten.`,
    "Switch",
    () => switchToDatabase(info),
  );
}

function askToDelete(info: DatabaseInfo): void {
  confirmPermanentDelete(info.name, async () => {
    try {
      await api.databases.remove(info.path);
      showResult("db-list-result", `Deleted "${isolate(info.name)}".`, "success");
    } catch (error) {
      showResult("db-list-result", `Could not delete: ${reason(error)}`, "error");
    }
    await reloadDatabaseList();
  });
}

// ---- The other sections ----

let copiedTimer: ReturnType<typeof setTimeout> | undefined;

async function copyPath(): Promise<void> {
  const path = byId("db-path-display").textContent ?? "";
  if (!path || path === NO_PATH) return;
  const runtime = hostRuntime();
  const copied = runtime ? await runtime.clipboardSetText(path) : await navigator.clipboard.writeText(path).then(() => true);
  if (!copied) return;
  const button = byId("db-copy-path-btn");
  button.textContent = "✓ Copied";
  clearTimeout(copiedTimer);
  copiedTimer = setTimeout(() => (button.textContent = "Copy"), COPIED_NOTE_MS);
}

/** Runs one backup with the button showing "Saving…", and puts the focus back on it. */
async function whileSaving(work: () => Promise<void>): Promise<void> {
  const button = byId<HTMLButtonElement>("db-backup-btn");
  const label = button.textContent;
  button.disabled = true;
  button.textContent = "Saving…";
  try {
    await work();
  } finally {
    button.disabled = false;
    button.textContent = label;
    button.focus();
  }
}

async function saveBackupCopy(): Promise<void> {
  try {
    const written = await api.databases.backup();
    if (written) showResult("db-backup-result", `✓ Backed up to: ${written}`, "success");
    else showResult("db-backup-result", "Backup cancelled.", "dim");
  } catch (error) {
    showResult("db-backup-result", `Backup failed: ${reason(error)}`, "error");
  }
}

async function downloadBackup(): Promise<void> {
  try {
    const file = await api.databases.downloadBackup();
    downloadBase64(file.name, file.data, "application/vnd.sqlite3");
    showResult("db-backup-result", `✓ Downloaded ${file.name}`, "success");
  } catch (error) {
    showResult("db-backup-result", `Backup failed: ${reason(error)}`, "error");
  }
}

function backUp(): Promise<void> {
  return whileSaving(files === "browser" ? downloadBackup : saveBackupCopy);
}

/** Stores which database the next start opens, then restarts; reopens the dialog when the choice could not be stored. */
async function restartWith(path: string): Promise<void> {
  hideDialog("db-modal");
  let stored = false;
  try {
    stored = await api.host.setDatabasePath(path);
  } catch (error) {
    console.warn("SetDatabasePath:", error);
  }
  if (!stored) {
    showResult("db-select-result", "Could not save the choice of database; nothing was changed.", "error");
    showDialog("db-modal");
    return;
  }
  await api.host.restart();
}

async function selectOther(): Promise<void> {
  let chosen = "";
  try {
    chosen = await api.databases.select();
  } catch (error) {
    console.warn("SelectDatabase:", error);
  }
  if (!chosen) return;
  showResult("db-select-result", `Selected: ${chosen}`, "dim");
  confirmAction(`Switch to "${chosen}" and restart Fenrow? Unsaved changes will be lost.`, "Restart Now", () =>
    restartWith(chosen),
  );
}

/** The file's bytes as standard Base64, read by the browser itself. */
function readAsBase64(file: File): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => {
      const url = String(reader.result ?? "");
      resolve(url.slice(url.indexOf(",") + 1));
    };
    reader.onerror = () => reject(new Error("the file could not be read"));
    reader.readAsDataURL(file);
  });
}

/** Offers the added database for switching; one made by a newer Fenrow can only be listed. */
function offerAdded(info: DatabaseInfo): void {
  if (!info.compatible) {
    showResult("db-select-result", `Added "${info.name}", but it was made by a newer version of Fenrow and cannot be opened here.`, "error");
    return;
  }
  showResult("db-select-result", `✓ Added "${info.name}" to the list.`, "success");
  confirmAction(
    `Switch to "${info.name}"? Fenrow will reload with that database. Nothing is deleted or overwritten.`,
    "Switch",
    () => switchToDatabase(info),
  );
}

async function uploadDatabase(file: File): Promise<void> {
  const refuse = (why: string) => showResult("db-select-result", `Couldn't add the database: ${why}`, "error");
  if (file.size > MAX_UPLOAD_BYTES) {
    refuse("the file is larger than 256 MiB");
    return;
  }
  const button = byId<HTMLButtonElement>("db-select-btn");
  button.disabled = true;
  showResult("db-select-result", `Checking ${file.name}…`, "dim");
  try {
    const info = await api.databases.upload(file.name, await readAsBase64(file));
    await reloadDatabaseList();
    offerAdded(info);
  } catch (error) {
    refuse(reason(error));
  } finally {
    button.disabled = false;
    if (!byId("confirm-modal").hasAttribute("open")) button.focus();
  }
}

function chooseUpload(): void {
  const input = byId<HTMLInputElement>("db-upload-input");
  input.value = "";
  input.click();
}

function resetToDefault(): void {
  confirmAction("Switch back to the default database and restart Fenrow?", "Restart Now", () => restartWith(""));
}

/** Words and hints for how this host hands files over; nothing is offered that it cannot do. */
function applyFileHandling(handling: FileHandling): void {
  files = handling;
  for (const hint of document.querySelectorAll<HTMLElement>("#db-modal [data-files]")) {
    hint.hidden = hint.dataset.files !== handling;
  }
  byId("db-backup-btn").textContent = FILE_WORDS[handling].backup;
  byId("db-select-title").textContent = FILE_WORDS[handling].selectTitle;
  byId("db-select-btn").textContent = FILE_WORDS[handling].select;
  // Only opening another file restarts Fenrow; adding one to the list is harmless.
  byId("db-select-section").classList.toggle("db-section-warning", handling === "dialogs");
}

async function openDatabaseDialog(): Promise<void> {
  const [current, defaultPath, handling] = await Promise.all([
    api.host.dbPath().catch(() => ""),
    api.host.defaultDBPath().catch(() => ""),
    fileHandling(),
  ]);
  applyFileHandling(handling);
  byId("db-path-display").textContent = current || NO_PATH;
  const offerReset = current !== "" && defaultPath !== "" && current !== defaultPath;
  byId("db-reset-section").hidden = !offerReset;
  byId("db-default-path-display").textContent = defaultPath;
  for (const id of ["db-list-result", "db-backup-result", "db-select-result"]) clearResult(id);
  showDialog("db-modal");
  await reloadDatabaseList();
}

/** Loads the transfer dialogs' code on first use, then opens the one asked for. */
async function openTransfer(kind: TransferKind): Promise<void> {
  clearResult("db-transfer-result");
  try {
    const { openTransferDialog } = await import("./transfer/transfer-dialogs");
    openTransferDialog(kind, { reloadDatabaseList, switchToDatabase });
  } catch (error) {
    showResult("db-transfer-result", `Couldn't open the transfer: ${reason(error)}`, "error");
  }
}

export const databaseDialog: PageModule = {
  attach() {
    void refreshDatabaseSize();
    setInterval(() => void refreshDatabaseSize(), SIZE_REFRESH_MS);
    byId("db-manage-btn").addEventListener("click", () => void openDatabaseDialog());
    byId("db-modal-close").addEventListener("click", () => hideDialog("db-modal"));
    byId("db-copy-path-btn").addEventListener("click", () => void copyPath());
    byId("db-backup-btn").addEventListener("click", () => void backUp());
    byId("db-select-btn").addEventListener("click", () => (files === "browser" ? chooseUpload() : void selectOther()));
    byId("db-upload-input").addEventListener("change", (event) => {
      const chosen = (event.target as HTMLInputElement).files?.[0];
      if (chosen) void uploadDatabase(chosen);
    });
    byId("db-reset-btn").addEventListener("click", resetToDefault);
    byId("db-send-btn").addEventListener("click", () => void openTransfer("send"));
    byId("db-receive-btn").addEventListener("click", () => void openTransfer("receive"));
  },
};
