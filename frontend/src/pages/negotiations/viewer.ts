// The attachment viewer. Attachments may come from another device, so only
// plain pictures (PNG, JPEG, GIF, WebP, BMP) are shown, as images; anything
// else (PDF, HTML, SVG, XML, …) is never rendered in the page: the user opens
// it in the default program or saves a copy.
import { api, byId, failureReason, isolate, onEscape, setIsolatedText } from "../../shell";
import type { NegotiationAttachment } from "../../types";
import { el, fill, icon } from "./dom";
import { isPreviewImage, kindText, sizeText } from "./entry-logic";
import { shortDate } from "./figures";

let shownId = "";
let returnFocus: HTMLElement | null = null;

function setStatus(text: string, failed = false): void {
  const status = byId("neg-viewer-status");
  setIsolatedText(status, text);
  status.classList.toggle("neg-error-text", failed);
}

export function viewerOpen(): boolean {
  return !byId("neg-viewer").hidden;
}

export async function openViewer(attachment: NegotiationAttachment): Promise<void> {
  shownId = attachment.id;
  returnFocus = document.activeElement instanceof HTMLElement ? document.activeElement : null;
  byId("neg-viewer-title").textContent = attachment.name;
  byId("neg-viewer-meta").textContent = `${kindText(attachment.mime, attachment.name)} · ${sizeText(attachment.size)} · added ${shortDate(attachment.createdAt, new Date())}`;
  setStatus("");
  const body = byId("neg-viewer-body");
  byId("neg-viewer").hidden = false;
  byId("neg-viewer-close").focus();
  if (!isPreviewImage(attachment.mime)) {
    fill(
      body,
      el("div", "neg-viewer-file", icon("file", "neg-viewer-icon"), el("p", "", "Fenrow can't show this kind of file itself. Open it in your default app, or save a copy.")),
    );
    return;
  }
  fill(body, el("p", "neg-quiet", "Loading…"));
  try {
    const file = await api.negotiations.attachment(attachment.id);
    if (shownId !== attachment.id) return;
    // Only a picture's own data address is shown, and only as an image.
    const image = el("img", { class: "neg-viewer-image", alt: attachment.name });
    image.src = /^data:image\/(png|jpeg|jpg|gif|webp|bmp);base64,/i.test(file.dataUrl) ? file.dataUrl : "";
    fill(body, image);
  } catch (error) {
    if (shownId !== attachment.id) return;
    fill(body);
    setStatus(failureReason(error), true);
  }
}

export function closeViewer(): void {
  if (!viewerOpen()) return;
  shownId = "";
  byId("neg-viewer").hidden = true;
  fill(byId("neg-viewer-body"));
  if (returnFocus?.isConnected) returnFocus.focus();
  returnFocus = null;
}

async function openInDefaultApp(): Promise<void> {
  const id = shownId;
  try {
    await api.negotiations.openAttachment(id);
    if (id === shownId) setStatus("Sent to your default app.");
  } catch (error) {
    if (id === shownId) setStatus(`Couldn't open it: ${failureReason(error)}`, true);
  }
}

async function saveCopy(): Promise<void> {
  const id = shownId;
  try {
    const path = await api.negotiations.saveAttachmentAs(id);
    if (path && id === shownId) setStatus(`Saved to ${isolate(path)}`);
  } catch (error) {
    if (id === shownId) setStatus(`Couldn't save it: ${failureReason(error)}`, true);
  }
}

export function attachViewer(): void {
  byId("neg-viewer-close").addEventListener("click", closeViewer);
  byId("neg-viewer-open").addEventListener("click", () => void openInDefaultApp());
  byId("neg-viewer-save").addEventListener("click", () => void saveCopy());
  // A click on the dark backdrop (not the panel) closes it.
  byId("neg-viewer").addEventListener("click", (event) => {
    if (event.target === event.currentTarget) closeViewer();
  });
  onEscape(closeViewer);
}
