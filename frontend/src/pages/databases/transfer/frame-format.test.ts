// The frame format against the reference values other devices are checked
// against: CRC, Base32, the generator, the degree table and the block choice.
import { describe, expect, it } from "vitest";
import {
  XorShift32,
  base32Decode,
  base32Encode,
  blockCountFor,
  blocksForSequence,
  crc16,
  decodeFrame,
  degreeTable,
  encodeFrame,
  frameSeed,
  frameTransferId,
  solitonSpike,
  type Frame,
} from "./frame-format";

const ascii = (text: string) => new TextEncoder().encode(text);

const sampleFrame = (): Frame => ({
  transferId: 0x12345678,
  blockCount: 2,
  blockSize: 4,
  totalLength: 7,
  sequence: 5,
  payload: new Uint8Array([1, 2, 3, 4]),
});

describe("checksum and text", () => {
  it("computes CRC-16/CCITT-FALSE's check value", () => {
    expect(crc16(ascii("123456789"))).toBe(0x29b1);
  });

  it.each([
    ["", ""],
    ["f", "MY"],
    ["fo", "MZXQ"],
    ["foo", "MZXW6"],
    ["foob", "MZXW6YQ"],
    ["fooba", "MZXW6YTB"],
    ["foobar", "MZXW6YTBOI"],
  ])("writes %j as RFC 4648 Base32 without padding (%s) and reads it back", (plain, text) => {
    expect(base32Encode(ascii(plain))).toBe(text);
    expect(new TextDecoder().decode(base32Decode(text)!)).toBe(plain);
  });

  it.each(["MZXw6", "MZX=6", "MZX 6", "MZX16"])("refuses %j, which has a character outside the alphabet", (text) => {
    expect(base32Decode(text)).toBeNull();
  });
});

describe("fountain choice", () => {
  const id = 0x12345678;

  it("runs xorshift32, replacing a zero seed", () => {
    expect(new XorShift32(frameSeed(100, id)).next()).toBe(0xaafde1a6);
    expect(new XorShift32(0).next()).toBe(new XorShift32(0x9e3779b9).next());
  });

  it("puts the soliton spike for K = 100 at degree 19 and ends the table at exactly 1", () => {
    expect(solitonSpike(100)).toBe(19);
    const table = degreeTable(100);
    expect(table[100]).toBe(1);
    for (let d = 2; d <= 100; d++) expect(table[d]).toBeGreaterThanOrEqual(table[d - 1]);
  });

  it("carries the first pass block by block and mixes blocks after it", () => {
    expect(blocksForSequence(0, 100, id)).toEqual([0]);
    expect(blocksForSequence(99, 100, id)).toEqual([99]);
    expect(frameSeed(100, id)).toBe(0xdf9fdf5c);
    expect(blocksForSequence(100, 100, id)).toEqual([22, 85, 10, 15, 39]);
    expect(blocksForSequence(102, 100, id)).toEqual([34, 35, 25]);
  });

  it("gives K = 1 only past the first pass a single block", () => {
    for (let n = 1; n < 20; n++) expect(blocksForSequence(n, 1, id)).toEqual([0]);
  });

  it.each([
    [0, 260, 1],
    [260, 260, 1],
    [261, 260, 2],
    [160 * 65_535, 160, 65_535],
  ])("cuts %i bytes into blocks of %i: K = %i", (length, size, count) => {
    expect(blockCountFor(length, size)).toBe(count);
  });

  it("mixes the block size into the transfer id and never gives 0", () => {
    expect(frameTransferId(0x12345678, 260)).toBe((0x12345678 ^ Math.imul(260, 0x9e3779b1)) >>> 0);
    expect(frameTransferId(frameTransferId(0, 160), 160)).toBe(1);
  });
});

describe("frames", () => {
  it("lays out the header big-endian with the CRC over header and payload", () => {
    const bytes = encodeFrame(sampleFrame());
    expect([...bytes.subarray(0, 19)]).toEqual([70, 87, 1, 0x12, 0x34, 0x56, 0x78, 0, 2, 0, 4, 0, 0, 0, 7, 0, 0, 0, 5]);
    const crc = crc16(bytes.subarray(0, 19), bytes.subarray(21));
    expect([bytes[19], bytes[20]]).toEqual([crc >> 8, crc & 0xff]);
    expect([...bytes.subarray(21)]).toEqual([1, 2, 3, 4]);
    expect(decodeFrame(bytes)).toEqual(sampleFrame());
  });

  it("ignores bytes past the payload", () => {
    const bytes = new Uint8Array([...encodeFrame(sampleFrame()), 9, 9]);
    expect(decodeFrame(bytes)?.sequence).toBe(5);
  });

  const damaged: Array<[string, (bytes: Uint8Array) => Uint8Array]> = [
    ["shorter than the header", (b) => b.subarray(0, 20)],
    ["missing payload bytes", (b) => b.subarray(0, 24)],
    ["a wrong magic", (b) => (b[1] = 88, b)],
    ["version 2", (b) => (b[2] = 2, b)],
    ["a flipped payload bit", (b) => (b[22] ^= 1, b)],
    ["a wrong CRC", (b) => (b[20] ^= 1, b)],
  ];
  it.each(damaged)("refuses a frame with %s", (_, damage) => {
    expect(decodeFrame(damage(encodeFrame(sampleFrame())))).toBeNull();
  });

  it.each([
    ["K = 0", { blockCount: 0 }],
    ["total length 0", { totalLength: 0 }],
    ["a total that fits one block fewer", { totalLength: 4 }],
    ["a total beyond K blocks", { totalLength: 9 }],
    ["block size 0", { blockSize: 0, payload: new Uint8Array() }],
  ])("refuses a frame with %s even when its CRC matches", (_, change) => {
    expect(decodeFrame(encodeFrame({ ...sampleFrame(), ...change }))).toBeNull();
  });
});
