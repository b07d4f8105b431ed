// The encoder and the receiver together: blocks and padding, recovery from
// any large enough set of frames, repeated and damaged codes, and a restart
// when the sender changes its code size or its package.
import { describe, expect, it } from "vitest";
import { base32Decode, decodeFrame } from "./frame-format";
import { FountainEncoder, FountainReceiver, TooManyBlocksError } from "./fountain";

/** Deterministic stand-in for a package. */
function packageOf(length: number, seed = 1): Uint8Array {
  const bytes = new Uint8Array(length);
  let state = seed;
  for (let i = 0; i < length; i++) {
    state = (Math.imul(state, 1103515245) + 12345) >>> 0;
    bytes[i] = state >>> 24;
  }
  return bytes;
}

/** Feeds frames from `first` on until the receiver completes; returns how many it took. */
function receiveFrom(encoder: FountainEncoder, receiver: FountainReceiver, first: number, limit = 10_000): number {
  for (let n = first; n < first + limit; n++) {
    if (receiver.addText(encoder.frameText(n)) === "complete") return n - first + 1;
  }
  throw new Error(`not complete after ${limit} frames`);
}

describe("encoder", () => {
  it("keeps a 260-byte package in one medium block", () => {
    const encoder = new FountainEncoder(packageOf(260), 7, 260);
    expect(encoder.blockCount).toBe(1);
    expect(encoder.frame(0).payload).toEqual(packageOf(260));
  });

  it("pads the last block of a 261-byte package with 259 zero bytes", () => {
    const encoder = new FountainEncoder(packageOf(261), 7, 260);
    expect(encoder.blockCount).toBe(2);
    const last = encoder.frame(1).payload;
    expect(last[0]).toBe(packageOf(261)[260]);
    expect(last.subarray(1)).toEqual(new Uint8Array(259));
  });

  it("writes frame texts the frame decoder reads back", () => {
    const encoder = new FountainEncoder(packageOf(1000), 0xabcdef01, 160);
    const frame = decodeFrame(base32Decode(encoder.frameText(12))!);
    expect(frame).toEqual(encoder.frame(12));
    expect(frame?.totalLength).toBe(1000);
  });

  it("refuses a package that needs more than 65,535 blocks", () => {
    expect(() => new FountainEncoder(new Uint8Array(160 * 65_535 + 1), 1, 160)).toThrow(TooManyBlocksError);
    expect(new FountainEncoder(new Uint8Array(160 * 65_535), 1, 160).blockCount).toBe(65_535);
  });
});

describe("receiver", () => {
  it.each([1, 2, 37, 300])("rebuilds a package of %i blocks from the first pass", (count) => {
    const bytes = packageOf(count * 160 - 3);
    const encoder = new FountainEncoder(bytes, 99, 160);
    const receiver = new FountainReceiver();
    expect(receiveFrom(encoder, receiver, 0)).toBe(count);
    expect(receiver.packageBytes()).toEqual(bytes);
  });

  it.each([1, 2, 10, 100, 500])("rebuilds a package of %i blocks from mixed frames only (K, K + 1, …)", (count) => {
    const bytes = packageOf(count * 260 - 1, count);
    const encoder = new FountainEncoder(bytes, 0x12345678, 260);
    const receiver = new FountainReceiver();
    const used = receiveFrom(encoder, receiver, count);
    expect(receiver.packageBytes()).toEqual(bytes);
    // A fountain code needs a few percent more frames than blocks, not multiples.
    expect(used).toBeLessThan(count * 1.6 + 20);
  });

  it("completes when every other code is missed", () => {
    const bytes = packageOf(40 * 420);
    const encoder = new FountainEncoder(bytes, 3, 420);
    const receiver = new FountainReceiver();
    for (let n = 0; !receiver.complete; n += 2) receiver.addText(encoder.frameText(n));
    expect(receiver.packageBytes()).toEqual(bytes);
  });

  it("counts a text read twice in a row once and ignores a sequence number seen before", () => {
    const encoder = new FountainEncoder(packageOf(2000), 5, 160);
    const receiver = new FountainReceiver();
    expect(receiver.addText(encoder.frameText(0))).toBe("added");
    expect(receiver.addText(encoder.frameText(0))).toBe("repeated");
    expect(receiver.addText(encoder.frameText(1))).toBe("added");
    expect(receiver.addText(encoder.frameText(0))).toBe("repeated");
    expect([receiver.knownCount, receiver.framesUsed]).toEqual([2, 2]);
  });

  it("changes nothing for a damaged CRC or a lower-case letter", () => {
    const encoder = new FountainEncoder(packageOf(2000), 5, 160);
    const receiver = new FountainReceiver();
    receiver.addText(encoder.frameText(0));
    const text = encoder.frameText(1);
    const flipped = text.slice(0, 40) + (text[40] === "A" ? "B" : "A") + text.slice(41);
    expect(receiver.addText(flipped)).toBe("invalid");
    expect(receiver.addText(text.slice(0, 10) + text[10].toLowerCase() + text.slice(11))).toBe("invalid");
    expect(receiver.addText("HELLO WORLD")).toBe("invalid");
    expect([receiver.knownCount, receiver.framesUsed, receiver.blockCount]).toEqual([1, 1, 13]);
  });

  it("starts over at 0 when the sender changes its code size or its package", () => {
    const bytes = packageOf(5000);
    const receiver = new FountainReceiver();
    const medium = new FountainEncoder(bytes, 42, 260);
    for (let n = 0; n < 10; n++) receiver.addText(medium.frameText(n));
    expect(receiver.knownCount).toBe(10);

    const small = new FountainEncoder(bytes, 42, 160);
    receiver.addText(small.frameText(40));
    expect([receiver.blockCount, receiver.framesUsed]).toEqual([32, 1]);
    expect(receiver.knownCount).toBeLessThanOrEqual(1);

    const next = new FountainEncoder(packageOf(5000, 2), 43, 160);
    receiver.addText(next.frameText(3));
    expect([receiver.knownCount, receiver.framesUsed]).toEqual([1, 1]);
    receiveFrom(next, receiver, 4);
    expect(receiver.packageBytes()).toEqual(packageOf(5000, 2));
  });
});
