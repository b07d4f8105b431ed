// The QR stream's frame format, shared byte for byte with other Fenrow
// installations and with the Kestrun phone app: the frame layout with its
// CRC, the Base32 text written into each code, and the fountain code that
// decides which source blocks each sequence number carries. No DOM here.

export const FRAME_HEADER_BYTES = 21;
export const FRAME_VERSION = 1;
/** K travels in a 16-bit field. */
export const MAX_BLOCKS = 65_535;

const MAGIC = [0x46, 0x57]; // "FW"
const GOLDEN = 0x9e3779b1;
const ZERO_SEED = 0x9e3779b9;
const SOLITON_C = 0.1;
const SOLITON_DELTA = 0.5;
const BASE32_ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

export interface FrameHeader {
  transferId: number;
  blockCount: number;
  blockSize: number;
  totalLength: number;
  sequence: number;
}

export interface Frame extends FrameHeader {
  /** Exactly blockSize bytes: the XOR of the blocks the sequence number chooses. */
  payload: Uint8Array;
}

// ---- Checksum and text ----

/** CRC-16/CCITT-FALSE: polynomial 0x1021, start 0xFFFF, no reflection, no final XOR. */
export function crc16(...parts: Uint8Array[]): number {
  let crc = 0xffff;
  for (const part of parts) {
    for (const byte of part) {
      crc ^= byte << 8;
      for (let bit = 0; bit < 8; bit++) {
        crc = crc & 0x8000 ? ((crc << 1) ^ 0x1021) & 0xffff : (crc << 1) & 0xffff;
      }
    }
  }
  return crc;
}

/** RFC 4648 Base32 without padding; a last partial group is filled with zero bits. */
export function base32Encode(bytes: Uint8Array): string {
  let text = "";
  let buffer = 0;
  let bits = 0;
  for (const byte of bytes) {
    buffer = ((buffer << 8) | byte) & 0xffff;
    bits += 8;
    while (bits >= 5) {
      bits -= 5;
      text += BASE32_ALPHABET[(buffer >> bits) & 31];
    }
  }
  if (bits > 0) text += BASE32_ALPHABET[(buffer << (5 - bits)) & 31];
  return text;
}

const BASE32_VALUES = new Map([...BASE32_ALPHABET].map((char, value) => [char, value]));

/** The bytes of a Base32 text (leftover bits ignored), or null when any character is outside the alphabet. */
export function base32Decode(text: string): Uint8Array | null {
  const bytes = new Uint8Array(Math.floor((text.length * 5) / 8));
  let buffer = 0;
  let bits = 0;
  let at = 0;
  for (const char of text) {
    const value = BASE32_VALUES.get(char);
    if (value === undefined) return null;
    buffer = ((buffer << 5) | value) & 0xfff;
    bits += 5;
    if (bits >= 8) {
      bits -= 8;
      bytes[at++] = (buffer >> bits) & 0xff;
    }
  }
  return bytes;
}

// ---- The fountain code ----

/** The number of source blocks for a package: at least one. */
export function blockCountFor(totalLength: number, blockSize: number): number {
  return Math.max(1, Math.ceil(totalLength / blockSize));
}

/** The transfer id a frame carries: the package's id mixed with the block size, never 0. */
export function frameTransferId(packageTransferId: number, blockSize: number): number {
  const mixed = (packageTransferId ^ Math.imul(blockSize, GOLDEN)) >>> 0;
  return mixed === 0 ? 1 : mixed;
}

/** xorshift32; a zero seed is replaced because zero would stay zero for ever. */
export class XorShift32 {
  private state: number;

  constructor(seed: number) {
    this.state = seed >>> 0 || ZERO_SEED;
  }

  next(): number {
    let s = this.state;
    s = (s ^ (s << 13)) >>> 0;
    s = (s ^ (s >>> 17)) >>> 0;
    s = (s ^ (s << 5)) >>> 0;
    this.state = s;
    return s;
  }
}

/** The robust soliton spike position for K blocks (1 … K). */
export function solitonSpike(blockCount: number): number {
  const r = SOLITON_C * Math.log(blockCount / SOLITON_DELTA) * Math.sqrt(blockCount);
  return Math.min(blockCount, Math.max(1, Math.floor(blockCount / r + 0.5)));
}

// Built once per K and kept: index d holds C(d), the chance of a degree ≤ d.
const degreeTables = new Map<number, Float64Array>();

/** The cumulative robust soliton distribution for K blocks; entry 0 is unused. */
export function degreeTable(blockCount: number): Float64Array {
  const known = degreeTables.get(blockCount);
  if (known) return known;
  const k = blockCount;
  const r = SOLITON_C * Math.log(k / SOLITON_DELTA) * Math.sqrt(k);
  const spike = solitonSpike(k);
  const weights = new Float64Array(k + 1);
  let total = 0;
  for (let d = 1; d <= k; d++) {
    let weight = d === 1 ? 1 / k : 1 / (d * (d - 1));
    if (d < spike) weight += r / (d * k);
    if (d === spike) weight += (r * Math.log(r / SOLITON_DELTA)) / k;
    weights[d] = weight;
    total += weight;
  }
  const cumulative = new Float64Array(k + 1);
  let running = 0;
  for (let d = 1; d <= k; d++) {
    running += weights[d] / total;
    cumulative[d] = running;
  }
  cumulative[k] = 1;
  degreeTables.set(k, cumulative);
  return cumulative;
}

/** The seed of the generator for a frame past the first pass. */
export function frameSeed(sequence: number, transferId: number): number {
  return (Math.imul(sequence, GOLDEN) ^ transferId) >>> 0;
}

function degreeFor(u: number, cumulative: Float64Array, blockCount: number): number {
  let low = 1;
  let high = blockCount;
  while (low < high) {
    const mid = Math.floor((low + high) / 2);
    if (cumulative[mid] >= u) high = mid;
    else low = mid + 1;
  }
  return low;
}

/** The distinct source blocks frame `sequence` carries, in the order they are drawn. */
export function blocksForSequence(sequence: number, blockCount: number, transferId: number): number[] {
  if (sequence < blockCount) return [sequence];
  const random = new XorShift32(frameSeed(sequence, transferId));
  const degree = degreeFor(random.next() / 2 ** 32, degreeTable(blockCount), blockCount);
  const order = Array.from({ length: blockCount }, (_, i) => i);
  const chosen: number[] = [];
  for (let c = 0; c < degree; c++) {
    const l = c + (random.next() % (blockCount - c));
    [order[c], order[l]] = [order[l], order[c]];
    chosen.push(order[c]);
  }
  return chosen;
}

// ---- Frames ----

/** The whole frame: header, CRC and payload. */
export function encodeFrame(frame: Frame): Uint8Array {
  const bytes = new Uint8Array(FRAME_HEADER_BYTES + frame.blockSize);
  const view = new DataView(bytes.buffer);
  bytes.set(MAGIC, 0);
  view.setUint8(2, FRAME_VERSION);
  view.setUint32(3, frame.transferId);
  view.setUint16(7, frame.blockCount);
  view.setUint16(9, frame.blockSize);
  view.setUint32(11, frame.totalLength);
  view.setUint32(15, frame.sequence);
  bytes.set(frame.payload.subarray(0, frame.blockSize), FRAME_HEADER_BYTES);
  view.setUint16(19, crc16(bytes.subarray(0, 19), bytes.subarray(FRAME_HEADER_BYTES)));
  return bytes;
}

/** The frame in the bytes, or null when any check fails. Bytes past the payload are ignored. */
export function decodeFrame(bytes: Uint8Array): Frame | null {
  if (bytes.length < FRAME_HEADER_BYTES || bytes[0] !== MAGIC[0] || bytes[1] !== MAGIC[1]) return null;
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  if (view.getUint8(2) !== FRAME_VERSION) return null;
  const blockSize = view.getUint16(9);
  if (blockSize === 0 || bytes.length < FRAME_HEADER_BYTES + blockSize) return null;
  const payload = bytes.subarray(FRAME_HEADER_BYTES, FRAME_HEADER_BYTES + blockSize);
  if (crc16(bytes.subarray(0, 19), payload) !== view.getUint16(19)) return null;
  const blockCount = view.getUint16(7);
  const totalLength = view.getUint32(11);
  if (blockCount === 0 || totalLength === 0) return null;
  if (totalLength <= (blockCount - 1) * blockSize || totalLength > blockCount * blockSize) return null;
  return { transferId: view.getUint32(3), blockCount, blockSize, totalLength, sequence: view.getUint32(15), payload };
}

/** XORs `source` into `target` in place. */
export function xorInto(target: Uint8Array, source: Uint8Array): void {
  for (let i = 0; i < target.length; i++) target[i] ^= source[i];
}
