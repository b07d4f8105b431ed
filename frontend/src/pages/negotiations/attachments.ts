// Attachments in the page: reading files the user adds (with a small JPEG
// preview drawn on a canvas for pictures), the chips that show them, and the
// previews of stored attachments, fetched once per collector after its
// history is drawn and kept for the whole run.
import { api } from "../../shell";
import type { Negotiation, NegotiationAttachment, NegotiationEntry } from "../../types";
import { el, icon } from "./dom";
import { isPreviewImage, kindText, PREVIEW_QUALITY, previewSize, sizeText } from "./entry-logic";

export interface PendingAttachment {
  name: string;
  mime: string;
  size: number;
  /** The content as Base64. */
  data: string;
  /** The preview as Base64, or empty. */
  thumb: string;
  /** The preview as a data URL, for the chip. */
  previewUrl: string;
}

/** Attachment id → preview data URL ("" when it has none or it could not be loaded). */
const previewCache = new Map<string, string>();
const fetching = new Set<string>();

function readAsDataUrl(file: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result ?? ""));
    reader.onerror = () => reject(reader.error ?? new Error("unreadable"));
    reader.readAsDataURL(file);
  });
}

const base64Of = (dataUrl: string) => dataUrl.slice(dataUrl.indexOf(",") + 1);

/** A JPEG preview at most 360 pixels on its longest side on white; empty when the picture cannot be drawn. */
async function drawPreview(dataUrl: string): Promise<string> {
  try {
    const image = new Image();
    image.src = dataUrl;
    await image.decode();
    const size = previewSize(image.naturalWidth, image.naturalHeight);
    const canvas = document.createElement("canvas");
    canvas.width = size.width;
    canvas.height = size.height;
    const context = canvas.getContext("2d");
    if (!context) return "";
    context.fillStyle = "#ffffff";
    context.fillRect(0, 0, size.width, size.height);
    context.drawImage(image, 0, 0, size.width, size.height);
    return canvas.toDataURL("image/jpeg", PREVIEW_QUALITY);
  } catch {
    return "";
  }
}

/** Reads one file for the form; rejects when it cannot be read. */
export async function readAttachment(file: Blob, name: string): Promise<PendingAttachment> {
  const dataUrl = await readAsDataUrl(file);
  const preview = isPreviewImage(file.type) ? await drawPreview(dataUrl) : "";
  return { name, mime: file.type, size: file.size, data: base64Of(dataUrl), thumb: preview ? base64Of(preview) : "", previewUrl: preview };
}

/** The chip's picture: a preview, an empty placeholder while one is coming, or an icon with the kind. */
function chipPicture(previewUrl: string | undefined, waiting: boolean): HTMLElement {
  if (previewUrl) {
    const image = el("img", { class: "neg-chip-thumb", alt: "" });
    image.src = previewUrl;
    return image;
  }
  if (waiting) return el("span", { class: "neg-chip-thumb neg-chip-waiting", "aria-hidden": "true" });
  return el("span", { class: "neg-chip-icon", "aria-hidden": "true" }, icon("file", "neg-icon"));
}

function chipText(name: string, mime: string, size: number): HTMLElement {
  return el("span", "neg-chip-text", el("span", "neg-chip-name", name), el("span", "neg-chip-meta", `${kindText(mime, name)} · ${sizeText(size)}`));
}

/** A stored attachment's picture from the cache (or its placeholder while the preview is on its way). */
function storedPicture(attachment: NegotiationAttachment): HTMLElement {
  const cached = previewCache.get(attachment.id);
  return chipPicture(cached, cached === undefined && attachment.hasThumb);
}

/** The history's chips: buttons that open the viewer. */
export function historyChips(entry: NegotiationEntry, open: (attachment: NegotiationAttachment) => void): HTMLElement[] {
  return entry.attachments.map((attachment) => {
    const chip = el(
      "button",
      { type: "button", class: "neg-chip neg-att-open", title: attachment.name, "data-attachment-id": attachment.id },
      storedPicture(attachment),
      chipText(attachment.name, attachment.mime, attachment.size),
    );
    chip.addEventListener("click", () => open(attachment));
    return chip;
  });
}

/** A chip in the form, with its remove button. */
export function formChip(attachment: NegotiationAttachment | PendingAttachment, remove: () => void): HTMLElement {
  const picture = "id" in attachment ? storedPicture(attachment) : chipPicture(attachment.previewUrl, false);
  const button = el("button", { type: "button", class: "neg-chip-remove", title: "Remove", "aria-label": `Remove ${attachment.name}` }, "×");
  button.addEventListener("click", remove);
  return el("div", "neg-chip", picture, chipText(attachment.name, attachment.mime, attachment.size), button);
}

/**
 * Fetches the previews of the collector's attachments that are not in the
 * cache yet (one fetch per collector at a time), then redraws.
 */
export async function loadPreviews(record: Negotiation, redraw: () => void): Promise<void> {
  const wanted = record.entries.flatMap((entry) => entry.attachments).filter((attachment) => attachment.hasThumb && !previewCache.has(attachment.id));
  if (wanted.length === 0 || fetching.has(record.id)) return;
  fetching.add(record.id);
  try {
    const previews = await api.negotiations.thumbnails(record.id);
    for (const attachment of wanted) previewCache.set(attachment.id, previews?.[attachment.id] ?? "");
  } catch (error) {
    console.warn("GetNegotiationThumbnails:", error);
    for (const attachment of wanted) previewCache.set(attachment.id, "");
  } finally {
    fetching.delete(record.id);
  }
  redraw();
}
