// The entry form's rules apart from the DOM: which files are taken and under
// what name, what a chip says about a file, how big a preview is drawn, the
// hint under an offer, and the entry a submit sends.
import type { Negotiation, NegotiationEntry } from "../../types";
import { claimedBasis, isoDay, offerPercent, type Money } from "./figures";

/** The largest attachment, the same as the backend's limit. */
export const ATTACHMENT_LIMIT = 20 * 1024 * 1024;
/**
 * The most one entry save may carry, the same as the backend's limit for that
 * call. Files travel in it as Base64 text, four characters for three bytes.
 */
export const ENTRY_SAVE_LIMIT = 384 * 1024 * 1024;
/** Room kept in one save for the entry's own texts beside its files. */
const ENTRY_TEXT_ROOM = 2 * 1024 * 1024;
export const PREVIEW_SIDE = 360;
export const PREVIEW_QUALITY = 0.82;

/** PNG, JPEG, GIF, WebP and BMP: previewed in the page and shown inside the viewer. */
export function isPreviewImage(mime: string): boolean {
  return /^image\/(png|jpeg|jpg|gif|webp|bmp)$/i.test(mime);
}

/** A pasted file with no name, or one the clipboard named "image.png", gets a screenshot's name. */
export function attachmentName(name: string, mime: string, fromPaste: boolean, now: Date): string {
  if (fromPaste && (!name || /^image\.[a-z0-9]+$/i.test(name))) {
    const two = (n: number) => String(n).padStart(2, "0");
    const ext = (mime.split("/")[1] ?? "").replace(/^jpeg$/, "jpg") || "png";
    return `Screenshot ${isoDay(now)} ${two(now.getHours())}.${two(now.getMinutes())}.${two(now.getSeconds())}.${ext}`;
  }
  return name || "attachment";
}

/** Why a file is not taken, or null when it is. */
export function refusalOf(name: string, size: number): string | null {
  if (size > ATTACHMENT_LIMIT) return `${name} is larger than 20 MB, so it wasn't added.`;
  if (size === 0) return `${name} is empty, so it wasn't added.`;
  return null;
}

/** Why the files added to one entry cannot be sent in one save, or empty when they fit. */
export function oversizeMessage(files: ReadonlyArray<{ data: { length: number }; thumb: { length: number } }>): string {
  const carried = files.reduce((sum, file) => sum + file.data.length + file.thumb.length, 0);
  if (carried + ENTRY_TEXT_ROOM <= ENTRY_SAVE_LIMIT) return "";
  const fileMegabytes = Math.floor(((ENTRY_SAVE_LIMIT - ENTRY_TEXT_ROOM) * 3) / 4 / (1024 * 1024));
  return `These files together are more than one save can carry (${fileMegabytes} MB). Remove some and add them in another entry.`;
}

/** "PDF", "PNG image", "JPG image", "Text file", "DOCX file" or "File". */
export function kindText(mime: string, name: string): string {
  const type = mime.split(";")[0].trim().toLowerCase();
  if (type === "application/pdf") return "PDF";
  if (type.startsWith("image/")) return `${type.slice(6).toUpperCase().replace(/^JPEG$/, "JPG")} image`;
  if (type.startsWith("text/")) return "Text file";
  const extension = /\.([a-z0-9]{1,6})$/i.exec(name);
  return extension ? `${extension[1].toUpperCase()} file` : "File";
}

/** "1023 bytes", "2 KB", "5.0 MB", "15 MB". */
export function sizeText(bytes: number): string {
  if (bytes < 1024) return `${bytes} bytes`;
  if (bytes < 1024 * 1024) return `${Math.round(bytes / 1024)} KB`;
  const megabytes = bytes / (1024 * 1024);
  return `${megabytes < 10 ? megabytes.toFixed(1) : Math.round(megabytes)} MB`;
}

/** The preview's canvas size: the longest side at most 360 pixels, never enlarged, at least 1 pixel. */
export function previewSize(width: number, height: number): { width: number; height: number } {
  const scale = Math.min(1, PREVIEW_SIDE / Math.max(width, height, 1));
  return { width: Math.max(1, Math.round(width * scale)), height: Math.max(1, Math.round(height * scale)) };
}

/** "60% of the $1,000.00 they claim on that account, 3 payments of $200.00", or empty. */
export function offerHint(amount: number, payments: number, record: Negotiation, accountId: string, money: Money): string {
  const parts: string[] = [];
  const basis = claimedBasis(record, accountId);
  const percent = amount > 0 ? offerPercent(amount, basis) : null;
  if (percent !== null) parts.push(`${percent}% of the ${money(basis)} they claim${accountId && record.accounts.some((a) => a.id === accountId) ? " on that account" : ""}`);
  if (amount > 0 && payments > 1) parts.push(`${payments} payments of ${money(amount / payments)}`);
  if (amount > 0 && payments === 1) parts.push("paid as a lump sum");
  return parts.join(", ");
}

export interface EntryFormValues {
  date: string;
  direction: string;
  channel: string;
  accountId: string;
  summary: string;
  hasOffer: boolean;
  offerAmount: number;
  offerPayments: number;
  offerStatus: string;
  deadline: string;
  deadlineLabel: string;
  /** Pending attachments plus stored ones the user keeps. */
  attachmentCount: number;
}

export type EntryCheck = { ok: true; entry: NegotiationEntry } | { ok: false; summaryError: boolean; offerError: boolean };

/** Checks the form and builds the entry the save sends. */
export function buildEntry(values: EntryFormValues, editing: NegotiationEntry | null, negotiationId: string, now: Date): EntryCheck {
  const note = values.direction === "note";
  const summary = values.summary.trim();
  const summaryError = note && !summary && !values.deadline && values.attachmentCount === 0;
  const offer = !note && values.hasOffer;
  const offerError = offer && !(values.offerAmount > 0);
  if (summaryError || offerError) return { ok: false, summaryError, offerError };
  const payments = Math.max(1, Math.floor(values.offerPayments) || 1);
  return {
    ok: true,
    entry: {
      id: editing?.id ?? "",
      negotiationId,
      accountId: values.accountId,
      date: values.date || isoDay(now),
      direction: values.direction,
      channel: note ? "" : values.channel,
      summary,
      offerAmount: offer ? values.offerAmount : 0,
      offerPayments: offer ? payments : 0,
      offerStatus: offer ? values.offerStatus : "",
      deadline: values.deadline,
      deadlineLabel: values.deadline ? values.deadlineLabel.trim() : "",
      deadlineDone: editing !== null && editing.deadlineDone && editing.deadline === values.deadline,
      createdAt: editing?.createdAt ?? "",
      attachments: [],
    },
  };
}
