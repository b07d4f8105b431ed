// How a file reaches the user: in the window through its save dialog, in
// browser mode as a download (a dialog the server showed would appear on no
// screen the user sees). Exports are offered the same way on every page.
import { api } from "../backend/facade";
import { base64ToBytes } from "../logic/base64";
import type { FileHandling } from "../types";
import { byId } from "./dom";
import { failureReason, showNotice } from "./notice";

let handling: Promise<FileHandling> | undefined;

/** Asked once: whether this host hands files over through dialogs or the browser. */
export function fileHandling(): Promise<FileHandling> {
  handling ??= api.files.handling().then(
    (answer) => (answer === "browser" ? "browser" : "dialogs"),
    (error) => {
      console.warn("GetFileHandling:", error);
      handling = undefined;
      return "dialogs" as const;
    },
  );
  return handling;
}

/** Hands the bytes to the browser as a download named `name`. */
export function downloadBlob(name: string, blob: Blob): void {
  const url = URL.createObjectURL(blob);
  const link = document.createElement("a");
  link.href = url;
  link.download = name;
  link.hidden = true;
  document.body.append(link);
  link.click();
  link.remove();
  // The download has its own copy once it started; the address is only kept a while for slow starts.
  setTimeout(() => URL.revokeObjectURL(url), 60_000);
}

export function downloadBase64(name: string, base64: string, type: string): void {
  const bytes = base64ToBytes(base64);
  downloadBlob(name, new Blob([bytes as Uint8Array<ArrayBuffer>], { type }));
}

export interface ExportedFile {
  name: string;
  type: string;
  text: string;
}

/**
 * Saves or downloads the file and answers what to tell the user, or nothing
 * when the user cancelled the save dialog. A failure rejects.
 */
export async function deliverFile(file: ExportedFile): Promise<string | null> {
  if ((await fileHandling()) === "browser") {
    downloadBlob(file.name, new Blob([file.text], { type: file.type }));
    return `Downloaded ${file.name}.`;
  }
  const path = await api.files.saveExport(file.name, file.text);
  return path ? `Saved to ${path}` : null;
}

/** Makes the button export what `build` gathers, telling the user how it went. */
export function attachExportButton(buttonId: string, build: () => Promise<ExportedFile>): void {
  const button = byId<HTMLButtonElement>(buttonId);
  button.addEventListener("click", async () => {
    if (button.disabled) return;
    button.disabled = true;
    try {
      const told = await deliverFile(await build());
      if (told) showNotice(told);
    } catch (error) {
      showNotice(`Couldn't export: ${failureReason(error)}`);
    } finally {
      button.disabled = false;
      button.focus();
    }
  });
}
