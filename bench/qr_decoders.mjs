#!/usr/bin/env node
// Chooses the QR decoder of the receiving dialog by measurement: jsQR against
// zxing-wasm (ZXing-C++ compiled to WebAssembly) on the same pictures.
//
// Each picture holds one frame text as the sender draws it (a random frame of
// each code size, one alphanumeric segment, level M, quiet zone 3, the scale
// a 1440 × 900 window gives) photographed as a camera would: the code filling
// part of a 960 × 540 picture (the receiver's sampling width), turned a few
// degrees, seen at a slight slant, blurred, with sensor noise and uneven
// light. Both decoders read every picture once, inverted attempts off.
//
// Prints, per degradation level and overall, the share read correctly and the
// median time per picture. The floor is the ideal: every picture read.
// Usage: node bench/qr_decoders.mjs [pictures per level]   (default 30)
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath } from "node:url";

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const require = createRequire(path.join(repo, "frontend", "package.json"));
const QRCode = require("qrcode");
const jsQR = require("jsqr");
const zxing = await import(require.resolve("zxing-wasm/reader"));

const PER_LEVEL = Number(process.argv[2] ?? 30);
const WIDTH = 960;
const HEIGHT = 540;
const BLOCK_SIZES = [160, 260, 420];
const ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

// How hard the camera is on the picture at each level.
const LEVELS = [
  { name: "clean", fill: 0.9, turn: 0, slant: 0, blur: 0, noise: 0, shade: 0 },
  { name: "mild", fill: 0.8, turn: 3, slant: 0.04, blur: 1, noise: 8, shade: 0.1 },
  { name: "camera", fill: 0.7, turn: 6, slant: 0.08, blur: 1.5, noise: 16, shade: 0.2 },
  { name: "harsh", fill: 0.6, turn: 10, slant: 0.12, blur: 2, noise: 28, shade: 0.3 },
];

let seed = 20261216;
function random() {
  seed = (Math.imul(seed, 1664525) + 1013904223) >>> 0;
  return seed / 2 ** 32;
}

/** A text as long as a frame of this block size in Base32. */
function frameText(blockSize) {
  const length = Math.ceil(((21 + blockSize) * 8) / 5);
  let text = "";
  for (let i = 0; i < length; i++) text += ALPHABET[Math.floor(random() * 32)];
  return text;
}

/** The code as the sender draws it: 1 for white, 0 for black, with the quiet zone. */
function drawCode(text) {
  const { modules } = QRCode.create([{ data: text, mode: "alphanumeric" }], { errorCorrectionLevel: "M" });
  const modulesWithZone = modules.size + 6;
  const scale = Math.max(2, Math.floor(Math.max(220, Math.min(1440 - 440, 900 - 190)) / modulesWithZone));
  const side = modulesWithZone * scale;
  const light = new Float32Array(side * side).fill(1);
  for (let y = 0; y < side; y++) {
    for (let x = 0; x < side; x++) {
      const row = Math.floor(y / scale) - 3;
      const column = Math.floor(x / scale) - 3;
      if (row >= 0 && column >= 0 && row < modules.size && column < modules.size && modules.data[row * modules.size + column]) {
        light[y * side + x] = 0;
      }
    }
  }
  return { light, side };
}

/** The code photographed: placed, turned and slanted (inverse mapping, bilinear), lit unevenly, blurred and noisy. */
function photograph(code, level) {
  const size = Math.min(WIDTH, HEIGHT) * level.fill;
  const angle = ((random() * 2 - 1) * level.turn * Math.PI) / 180;
  const slant = (random() * 2 - 1) * level.slant;
  const centreX = WIDTH / 2 + (random() - 0.5) * (WIDTH - size) * 0.5;
  const centreY = HEIGHT / 2;
  const cos = Math.cos(angle);
  const sin = Math.sin(angle);
  const sample = (u, v) => {
    if (u < 0 || v < 0 || u >= code.side - 1 || v >= code.side - 1) return 0.85; // a light surround
    const x0 = Math.floor(u);
    const y0 = Math.floor(v);
    const fx = u - x0;
    const fy = v - y0;
    const at = (x, y) => code.light[y * code.side + x];
    return (at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx) * (1 - fy) + (at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx) * fy;
  };
  let gray = new Float32Array(WIDTH * HEIGHT);
  for (let y = 0; y < HEIGHT; y++) {
    for (let x = 0; x < WIDTH; x++) {
      let dx = (x - centreX) / size;
      let dy = (y - centreY) / size;
      // Keystone: the far edge looks smaller.
      const depth = 1 + slant * dy * 2;
      dx *= depth;
      const u = (cos * dx + sin * dy + 0.5) * code.side;
      const v = (-sin * dx + cos * dy + 0.5) * code.side;
      const shade = 1 - level.shade * (x / WIDTH);
      gray[y * WIDTH + x] = (40 + 190 * sample(u, v)) * shade;
    }
  }
  if (level.blur > 0) gray = boxBlur(gray, Math.round(level.blur));
  const pixels = new Uint8ClampedArray(WIDTH * HEIGHT * 4);
  for (let i = 0; i < gray.length; i++) {
    const value = gray[i] + (random() + random() + random() - 1.5) * level.noise;
    pixels[i * 4] = pixels[i * 4 + 1] = pixels[i * 4 + 2] = value;
    pixels[i * 4 + 3] = 255;
  }
  return pixels;
}

function boxBlur(gray, radius) {
  const pass = (input, horizontal) => {
    const output = new Float32Array(input.length);
    for (let y = 0; y < HEIGHT; y++) {
      for (let x = 0; x < WIDTH; x++) {
        let sum = 0;
        let count = 0;
        for (let d = -radius; d <= radius; d++) {
          const sx = horizontal ? x + d : x;
          const sy = horizontal ? y : y + d;
          if (sx < 0 || sy < 0 || sx >= WIDTH || sy >= HEIGHT) continue;
          sum += input[sy * WIDTH + sx];
          count++;
        }
        output[y * WIDTH + x] = sum / count;
      }
    }
    return output;
  };
  return pass(pass(gray, true), false);
}

const decoders = {
  jsQR: async (pixels) => jsQR(pixels, WIDTH, HEIGHT, { inversionAttempts: "dontInvert" })?.data ?? null,
  "zxing-wasm": async (pixels) => {
    const [found] = await zxing.readBarcodes(
      { data: pixels, width: WIDTH, height: HEIGHT, colorSpace: "srgb" },
      { formats: ["QRCode"], tryInvert: false, maxNumberOfSymbols: 1 },
    );
    return found?.isValid ? found.text : null;
  },
};

const wasm = readFileSync(require.resolve("zxing-wasm/reader/zxing_reader.wasm"));
await zxing.prepareZXingModule({ overrides: { wasmBinary: wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength) }, fireImmediately: true });

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)] ?? 0;
const totals = Object.fromEntries(Object.keys(decoders).map((name) => [name, { read: 0, times: [] }]));
let pictures = 0;

console.log(`QR decoders on ${PER_LEVEL} pictures per level at ${WIDTH} × ${HEIGHT} (floor: 100 % read)`);
for (const level of LEVELS) {
  const cases = Array.from({ length: PER_LEVEL }, (_, i) => {
    const text = frameText(BLOCK_SIZES[i % BLOCK_SIZES.length]);
    return { text, pixels: photograph(drawCode(text), level) };
  });
  pictures += cases.length;
  const line = [];
  for (const [name, decode] of Object.entries(decoders)) {
    await decode(cases[0].pixels); // warm up
    let read = 0;
    const times = [];
    for (const { text, pixels } of cases) {
      const start = performance.now();
      const found = await decode(pixels);
      times.push(performance.now() - start);
      if (found === text) read++;
    }
    totals[name].read += read;
    totals[name].times.push(...times);
    line.push(`${name} ${((100 * read) / cases.length).toFixed(0)} % read, ${median(times).toFixed(1)} ms`);
  }
  console.log(`${level.name.padEnd(7)} ${line.join(" | ")}`);
}
for (const [name, { read, times }] of Object.entries(totals)) {
  console.log(`overall ${name}: ${((100 * read) / pictures).toFixed(1)} % read (ratio to floor ${(read / pictures).toFixed(2)}), median ${median(times).toFixed(1)} ms per picture`);
}
