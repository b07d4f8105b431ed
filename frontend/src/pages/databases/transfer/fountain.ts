// Both ends of the fountain code over the frame format: the encoder that cuts
// a package into blocks and makes the frame text of any sequence number, and
// the receiver that collects frames in any order and recovers the blocks by
// peeling. No DOM here.
import {
  MAX_BLOCKS,
  base32Decode,
  base32Encode,
  blockCountFor,
  blocksForSequence,
  decodeFrame,
  encodeFrame,
  frameTransferId,
  xorInto,
  type Frame,
  type FrameHeader,
} from "./frame-format";

/** A package too large for the 16-bit block count at the chosen code size. */
export class TooManyBlocksError extends Error {
  constructor(readonly blockCount: number) {
    super(`the database needs ${blockCount} codes per pass, more than the ${MAX_BLOCKS} a stream can carry`);
  }
}

export class FountainEncoder {
  readonly blockCount: number;
  readonly transferId: number;
  private readonly blocks: Uint8Array[];

  /** Throws TooManyBlocksError when the package needs more than 65,535 blocks. */
  constructor(
    private readonly packageBytes: Uint8Array,
    packageTransferId: number,
    readonly blockSize: number,
  ) {
    this.blockCount = blockCountFor(packageBytes.length, blockSize);
    if (this.blockCount > MAX_BLOCKS) throw new TooManyBlocksError(this.blockCount);
    this.transferId = frameTransferId(packageTransferId, blockSize);
    this.blocks = Array.from({ length: this.blockCount }, (_, i) => {
      const block = new Uint8Array(blockSize); // the last one keeps its zero padding
      block.set(packageBytes.subarray(i * blockSize, (i + 1) * blockSize));
      return block;
    });
  }

  frame(sequence: number): Frame {
    const payload = new Uint8Array(this.blockSize);
    for (const index of blocksForSequence(sequence, this.blockCount, this.transferId)) xorInto(payload, this.blocks[index]);
    return {
      transferId: this.transferId,
      blockCount: this.blockCount,
      blockSize: this.blockSize,
      totalLength: this.packageBytes.length,
      sequence,
      payload,
    };
  }

  /** The text written into the QR code of frame `sequence`. */
  frameText(sequence: number): string {
    return base32Encode(encodeFrame(this.frame(sequence)));
  }
}

interface PendingFrame {
  unknown: Set<number>;
  data: Uint8Array;
}

/** What one text did to the receiver. */
export type FrameOutcome = "invalid" | "repeated" | "added" | "complete";

export class FountainReceiver {
  private header: FrameHeader | null = null;
  private blocks: Array<Uint8Array | undefined> = [];
  private pending = new Set<PendingFrame>();
  // For each block index, the pending frames that still miss it.
  private waiting = new Map<number, Set<PendingFrame>>();
  private usedSequences = new Set<number>();
  private lastText = "";
  knownCount = 0;
  framesUsed = 0;

  /** The block count of the transfer being collected, 0 before the first valid frame. */
  get blockCount(): number {
    return this.header?.blockCount ?? 0;
  }

  get complete(): boolean {
    return this.header !== null && this.knownCount === this.header.blockCount;
  }

  /** Reads one decoded QR text; the same text twice in a row counts once. */
  addText(text: string): FrameOutcome {
    if (text === this.lastText) return "repeated";
    this.lastText = text;
    const bytes = base32Decode(text);
    return bytes ? this.addFrameBytes(bytes) : "invalid";
  }

  addFrameBytes(bytes: Uint8Array): FrameOutcome {
    const frame = decodeFrame(bytes);
    if (!frame) return "invalid";
    if (!this.belongsToCurrentTransfer(frame)) this.startOver(frame);
    if (this.complete || this.usedSequences.has(frame.sequence)) return "repeated";
    this.usedSequences.add(frame.sequence);
    this.framesUsed++;
    this.reduce(frame);
    return this.complete ? "complete" : "added";
  }

  /** The package: the blocks joined and cut to the total length. Only once complete. */
  packageBytes(): Uint8Array {
    if (!this.header || !this.complete) throw new Error("the transfer is not complete");
    const { blockSize, totalLength } = this.header;
    const bytes = new Uint8Array(this.header.blockCount * blockSize);
    this.blocks.forEach((block, i) => bytes.set(block!, i * blockSize));
    return bytes.subarray(0, totalLength);
  }

  private belongsToCurrentTransfer(frame: FrameHeader): boolean {
    const current = this.header;
    return (
      current !== null &&
      current.transferId === frame.transferId &&
      current.blockCount === frame.blockCount &&
      current.blockSize === frame.blockSize &&
      current.totalLength === frame.totalLength
    );
  }

  private startOver(frame: FrameHeader): void {
    this.header = { ...frame };
    this.blocks = new Array(frame.blockCount).fill(undefined);
    this.pending.clear();
    this.waiting.clear();
    this.usedSequences.clear();
    this.knownCount = 0;
    this.framesUsed = 0;
  }

  // XORs the known blocks out of the frame; what is left either names one
  // new block, nothing, or waits for more blocks.
  private reduce(frame: Frame): void {
    const data = frame.payload.slice();
    const unknown = new Set<number>();
    for (const index of blocksForSequence(frame.sequence, frame.blockCount, frame.transferId)) {
      const block = this.blocks[index];
      if (block) xorInto(data, block);
      else unknown.add(index);
    }
    if (unknown.size === 1) this.peel(unknown.values().next().value!, data);
    else if (unknown.size > 1) this.keepPending({ unknown, data });
  }

  private keepPending(frame: PendingFrame): void {
    this.pending.add(frame);
    for (const index of frame.unknown) {
      let list = this.waiting.get(index);
      if (!list) this.waiting.set(index, (list = new Set()));
      list.add(frame);
    }
  }

  private dropPending(frame: PendingFrame): void {
    this.pending.delete(frame);
    for (const index of frame.unknown) this.waiting.get(index)?.delete(frame);
  }

  // Each newly known block may leave pending frames with one unknown block,
  // which then become known in turn.
  private peel(firstIndex: number, firstData: Uint8Array): void {
    const stack: Array<[number, Uint8Array]> = [[firstIndex, firstData]];
    while (stack.length > 0) {
      const [index, data] = stack.pop()!;
      if (this.blocks[index]) continue;
      this.blocks[index] = data;
      this.knownCount++;
      const frames = this.waiting.get(index);
      this.waiting.delete(index);
      for (const frame of frames ?? []) {
        xorInto(frame.data, data);
        frame.unknown.delete(index);
        if (frame.unknown.size === 1) {
          stack.push([frame.unknown.values().next().value!, frame.data]);
          this.dropPending(frame);
        } else if (frame.unknown.size === 0) {
          this.dropPending(frame);
        }
      }
    }
  }
}
