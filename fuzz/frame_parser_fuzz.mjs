// Fuzzes the QR frame parser and the fountain receiver, which read whatever a
// camera sees: texts made by mutating real frames (flipped bits, cut, grown,
// foreign letters) and random texts. A run fails on any exception, on a frame
// that does not encode back to the bytes it was read from, and on a receiver
// that, fed the real frames among the noise, does not rebuild the package.
//
// Usage: node fuzz/frame_parser_fuzz.mjs [seconds]   (default 60)
import { build } from "../frontend/node_modules/esbuild/lib/main.js";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const seconds = Number(process.argv[2] ?? 60);
const here = path.dirname(fileURLToPath(import.meta.url));
const transfer = path.join(here, "../frontend/src/pages/transfer");

const folder = mkdtempSync(path.join(tmpdir(), "fenrow-frame-fuzz-"));
const bundle = path.join(folder, "frames.mjs");
const entry = path.join(folder, "entry.ts");
writeFileSync(entry, `export * from ${JSON.stringify(path.join(transfer, "frame-format.ts"))};
export * from ${JSON.stringify(path.join(transfer, "fountain.ts"))};\n`);
await build({ entryPoints: [entry], bundle: true, format: "esm", platform: "node", outfile: bundle, logLevel: "error" });
const frames = await import(pathToFileURL(bundle).href);
rmSync(folder, { recursive: true, force: true });

// xorshift32, so a failing run can be repeated from its seed.
let state = Number(process.env.FUZZ_SEED ?? Date.now() % 0xffffffff) >>> 0 || 1;
const seed = state;
function random() {
  state ^= state << 13;
  state >>>= 0;
  state ^= state >>> 17;
  state ^= state << 5;
  state >>>= 0;
  return state / 0x100000000;
}
const below = (n) => Math.floor(random() * n);

const BASE32 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
function mutate(text) {
  const letters = [...text];
  switch (below(6)) {
    case 0: // a wrong letter
      for (let i = 0, n = 1 + below(4); i < n; i++) letters[below(letters.length)] = BASE32[below(32)];
      return letters.join("");
    case 1: // cut short
      return text.slice(0, below(text.length));
    case 2: // grown
      return text + Array.from({ length: 1 + below(16) }, () => BASE32[below(32)]).join("");
    case 3: // a foreign character
      letters[below(letters.length)] = String.fromCharCode(below(0x250));
      return letters.join("");
    case 4: // a header field rewritten with a valid checksum
      return rewrittenHeader(text);
    default: // random text
      return Array.from({ length: below(200) }, () => BASE32[below(32)]).join("");
  }
}

// Changes one header field and fixes the CRC, so the parser's own range checks are what stands in the way.
function rewrittenHeader(text) {
  const bytes = frames.base32Decode(text);
  if (!bytes || bytes.length < frames.FRAME_HEADER_BYTES) return text;
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const field = [7, 9, 11, 15][below(4)];
  if (field === 11 || field === 15) view.setUint32(field, below(2) ? 0 : random() * 0x100000000);
  else view.setUint16(field, below(3) === 0 ? 0 : below(0x10000));
  const blockSize = view.getUint16(9);
  const payload = bytes.subarray(frames.FRAME_HEADER_BYTES, frames.FRAME_HEADER_BYTES + blockSize);
  view.setUint16(19, frames.crc16(bytes.subarray(0, 19), payload));
  return frames.base32Encode(bytes);
}

function checkRoundTrip(text) {
  const bytes = frames.base32Decode(text);
  if (!bytes) return;
  const frame = frames.decodeFrame(bytes);
  if (!frame) return;
  const again = frames.encodeFrame(frame);
  const read = bytes.subarray(0, again.length);
  if (again.length !== read.length || again.some((byte, i) => byte !== read[i])) {
    throw new Error(`frame does not encode back to its bytes: ${text}`);
  }
}

let executions = 0;
let transfers = 0;
let unjudged = 0;
const deadline = Date.now() + seconds * 1000;
try {
  while (Date.now() < deadline) {
    if (runTransfer()) transfers++;
    else unjudged++;
  }
} catch (error) {
  console.error(`frame_parser_fuzz: FAILED after ${executions} texts (seed ${seed}): ${error.stack ?? error}`);
  process.exit(1);
}
console.log(
  `frame_parser_fuzz: ${executions} texts, ${transfers} transfers rebuilt exactly, ${unjudged} left unjudged ` +
    `because noise was taken as a frame; no failure (seed ${seed}, ${seconds} s)`,
);

// One package sent through the receiver with noise between its frames. Answers
// false when some noise was itself a valid frame (of another transfer, or one
// passing the 16-bit check by chance): the format rightly restarts or takes
// it, so the result says nothing.
function runTransfer() {
  const packageBytes = Uint8Array.from({ length: 1 + below(3000) }, () => below(256));
  const blockSize = [16, 64, 150, 333][below(4)];
  const encoder = new frames.FountainEncoder(packageBytes, below(0x100000000), blockSize);
  const receiver = new frames.FountainReceiver();
  let judged = true;
  for (let sequence = 0; !receiver.complete && sequence < encoder.blockCount * 4 + 50; sequence++) {
    const text = encoder.frameText(sequence);
    for (let i = below(3); i > 0; i--) {
      const noise = mutate(text);
      checkRoundTrip(noise);
      const outcome = receiver.addText(noise);
      executions++;
      if (outcome !== "invalid" && outcome !== "repeated") judged = false;
    }
    receiver.addText(text);
    executions++;
  }
  if (!judged) return false;
  if (!receiver.complete) throw new Error(`the receiver did not complete (K ${encoder.blockCount})`);
  const got = receiver.packageBytes();
  if (got.length !== packageBytes.length || got.some((byte, i) => byte !== packageBytes[i])) {
    throw new Error(`the receiver rebuilt a different package (K ${encoder.blockCount})`);
  }
  return true;
}
