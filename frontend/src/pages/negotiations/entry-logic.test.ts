import { describe, expect, it } from "vitest";
import type { Negotiation, NegotiationEntry } from "../../types";
import { attachmentName, buildEntry, ENTRY_SAVE_LIMIT, isPreviewImage, kindText, offerHint, oversizeMessage, previewSize, refusalOf, sizeText, type EntryFormValues } from "./entry-logic";

const NOW = new Date(2025, 2, 1, 14, 5, 9);
const money = (amount: number) => `$${amount.toFixed(2)}`;

describe("taking files in", () => {
  it.each([
    ["image.png", "image/png", true, "Screenshot 2025-03-01 14.05.09.png"],
    ["", "image/jpeg", true, "Screenshot 2025-03-01 14.05.09.jpg"],
    ["IMAGE.PNG", "", true, "Screenshot 2025-03-01 14.05.09.png"],
    ["image.png", "image/png", false, "image.png"],
    ["scan.pdf", "application/pdf", true, "scan.pdf"],
    ["", "", false, "attachment"],
  ])("names %o (%s, pasted %s) %s", (name, mime, pasted, expected) => {
    expect(attachmentName(name, mime, pasted, NOW)).toBe(expected);
  });

  it("refuses empty files and files over 20 MB, taking exactly 20 MB", () => {
    expect(refusalOf("big.pdf", 20_971_521)).toBe("big.pdf is larger than 20 MB, so it wasn't added.");
    expect(refusalOf("empty.txt", 0)).toBe("empty.txt is empty, so it wasn't added.");
    expect(refusalOf("max.bin", 20_971_520)).toBeNull();
  });

  it("checks the files' total, previews included, against what one save carries", () => {
    // Only the lengths of the Base64 texts count.
    const file = (length: number, thumb = 0) => ({ data: { length }, thumb: { length: thumb } });
    const room = ENTRY_SAVE_LIMIT - 2 * 1024 * 1024;
    expect(oversizeMessage([file(room / 2), file(room / 2)])).toBe("");
    expect(oversizeMessage([file(room / 2), file(room / 2, 1)])).toBe(
      "These files together are more than one save can carry (286 MB). Remove some and add them in another entry.",
    );
  });

  it("previews only the common image types, at most 360 pixels on the longest side", () => {
    expect(["image/PNG", "image/jpg", "image/webp"].every(isPreviewImage)).toBe(true);
    expect(["image/svg+xml", "application/pdf", "image/png; x=1"].some(isPreviewImage)).toBe(false);
    expect(previewSize(4000, 3000)).toEqual({ width: 360, height: 270 });
    expect(previewSize(200, 100)).toEqual({ width: 200, height: 100 });
    expect(previewSize(5000, 2)).toEqual({ width: 360, height: 1 });
  });
});

describe("chips", () => {
  it.each([
    ["application/pdf", "x", "PDF"],
    ["image/jpeg", "x", "JPG image"],
    ["image/png", "x", "PNG image"],
    ["text/plain; charset=utf-8", "x", "Text file"],
    ["application/octet-stream", "report.docx", "DOCX file"],
    ["", "noextension", "File"],
  ])("calls %s %s a %s", (mime, name, kind) => expect(kindText(mime, name)).toBe(kind));

  it.each([
    [1023, "1023 bytes"],
    [1536, "2 KB"],
    [5 * 1048576, "5.0 MB"],
    [15 * 1048576, "15 MB"],
  ])("writes %d bytes as %s", (bytes, text) => expect(sizeText(bytes)).toBe(text));
});

describe("the entry a submit sends", () => {
  const record = {
    id: "n", claimed: 3000,
    accounts: [
      { id: "a1", originalCreditor: "Bank", reference: "", claimed: 1000, resolved: false },
      { id: "a2", originalCreditor: "Card", reference: "", claimed: 2000, resolved: false },
    ],
  } as Negotiation;
  const values = (fields: Partial<EntryFormValues>): EntryFormValues => ({
    date: "2025-02-20", direction: "them", channel: "phone", accountId: "", summary: " Called ", hasOffer: false, offerAmount: 0,
    offerPayments: 1, offerStatus: "open", deadline: "", deadlineLabel: " x ", attachmentCount: 0, ...fields,
  });

  it("explains an offer against the chosen account or the whole claim", () => {
    expect(offerHint(600, 1, record, "a1", money)).toBe("60% of the $1000.00 they claim on that account, paid as a lump sum");
    expect(offerHint(900, 3, record, "", money)).toBe("30% of the $3000.00 they claim, 3 payments of $300.00");
    expect(offerHint(0, 3, record, "", money)).toBe("");
  });

  it("needs something in a note and an amount in an offer", () => {
    expect(buildEntry(values({ direction: "note", summary: " " }), null, "n", NOW)).toEqual({ ok: false, summaryError: true, offerError: false });
    expect(buildEntry(values({ direction: "note", summary: "", attachmentCount: 1 }), null, "n", NOW).ok).toBe(true);
    expect(buildEntry(values({ hasOffer: true, offerAmount: 0 }), null, "n", NOW)).toEqual({ ok: false, summaryError: false, offerError: true });
  });

  it("sends a note without channel or offer, fills an empty date with today, and keeps a done mark only for the same deadline", () => {
    const note = buildEntry(values({ direction: "note", date: "", hasOffer: true, offerAmount: 5 }), null, "n", NOW);
    expect(note.ok && note.entry).toMatchObject({ date: "2025-03-01", channel: "", summary: "Called", offerAmount: 0, offerPayments: 0, offerStatus: "", deadlineLabel: "" });
    const done = { id: "e", deadline: "2025-03-05", deadlineDone: true, createdAt: "c" } as NegotiationEntry;
    const same = buildEntry(values({ deadline: "2025-03-05", hasOffer: true, offerAmount: 100, offerPayments: 0 }), done, "n", NOW);
    expect(same.ok && same.entry).toMatchObject({ id: "e", deadlineDone: true, deadlineLabel: "x", offerPayments: 1, createdAt: "c" });
    const moved = buildEntry(values({ deadline: "2025-03-06" }), done, "n", NOW);
    expect(moved.ok && moved.entry.deadlineDone).toBe(false);
  });
});
