// Transfer rate of the QR stream through a camera: the frames of a package
// are drawn as the sender draws them (same modules, quiet zone and fountain
// code), one code per video frame, into a Y4M video played at 8 and 12 codes
// per second by Chromium's fake camera; the receiving dialog of a real
// `fenrow --serve` reads it. Measured from the first block known to the last.
//
// The floor is the format's ideal, block size × codes per second (every code
// read, no fountain overhead); the ratio is the measured rate against it
// (target 0.9 or more at medium and large sizes).
//
// Run from frontend/ (its modules resolve there):
//   cd frontend && npx vite-node ../bench/qr_transfer_rate.ts [build folder] [package KB]   (defaults: build 24)
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { randomBytes } from "node:crypto";
import os from "node:os";
import path from "node:path";
import { launchBrowser, startServer } from "../frontend/e2e/harness";
import { FountainEncoder } from "../frontend/src/pages/transfer/fountain";
import { QUIET_ZONE, qrModules } from "../frontend/src/pages/transfer/qr-code";

const PACKAGE_BYTES = Number(process.argv[3] ?? 24) * 1024;
const SPEEDS = [8, 12];
const SIZES: Array<[string, number]> = [["small", 160], ["medium", 260], ["large", 420]];
const WIDTH = 480;
const HEIGHT = 360;
const TARGET = 0.9;

if (process.argv[2]) process.env.FENROW_BIN = path.resolve("..", process.argv[2], "fenrow");

/** The frames from 0 to 2K − 1 as a Y4M video, each code centred on white at the largest whole scale that fits. */
function video(encoder: FountainEncoder, fps: number): Buffer {
  const header = Buffer.from(`YUV4MPEG2 W${WIDTH} H${HEIGHT} F${fps}:1 Ip A1:1 C420jpeg\n`);
  const chroma = Buffer.alloc((WIDTH / 2) * (HEIGHT / 2) * 2, 128);
  const frames: Buffer[] = [header];
  for (let n = 0; n < 2 * encoder.blockCount; n++) {
    const code = qrModules(encoder.frameText(n));
    const scale = Math.floor((HEIGHT - 20) / (code.size + 2 * QUIET_ZONE));
    const side = (code.size + 2 * QUIET_ZONE) * scale;
    const left = Math.floor((WIDTH - side) / 2);
    const top = Math.floor((HEIGHT - side) / 2);
    const luma = Buffer.alloc(WIDTH * HEIGHT, 255);
    for (let y = 0; y < side; y++) {
      for (let x = 0; x < side; x++) {
        const row = Math.floor(y / scale) - QUIET_ZONE;
        const column = Math.floor(x / scale) - QUIET_ZONE;
        if (row >= 0 && column >= 0 && row < code.size && column < code.size && code.isDark(row, column)) {
          luma[(top + y) * WIDTH + left + x] = 0;
        }
      }
    }
    frames.push(Buffer.from("FRAME\n"), luma, chroma);
  }
  return Buffer.concat(frames);
}

/** Seconds from the first known block to the last, as the receiving dialog reports them. */
async function receive(camera: string, url: string): Promise<number> {
  const browser = await launchBrowser([
    "--use-fake-ui-for-media-stream",
    "--use-fake-device-for-media-stream",
    `--use-file-for-fake-video-capture=${camera}`,
  ]);
  try {
    const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
    await page.goto(url);
    await page.waitForSelector("html[data-started]");
    await page.click("#db-manage-btn");
    await page.click("#db-receive-btn");
    return await page.evaluate(
      () =>
        new Promise<number>((resolve) => {
          const status = document.getElementById("tx-recv-status")!;
          let first = 0;
          new MutationObserver(() => {
            const text = status.textContent ?? "";
            if (!first && text.startsWith("Importing:")) first = performance.now();
            if (text.startsWith("Transfer complete")) resolve((performance.now() - first) / 1000);
          }).observe(status, { childList: true, characterData: true, subtree: true });
        }),
    );
  } finally {
    await browser.close();
  }
}

const folder = await mkdtemp(path.join(os.tmpdir(), "fenrow-qr-rate-"));
const server = await startServer();
try {
  const bytes = new Uint8Array(randomBytes(PACKAGE_BYTES)); // a gzip stream looks random
  console.log(`QR stream through the fake camera: a ${PACKAGE_BYTES / 1024} KB package (floor: block size × codes per second)`);
  for (const fps of SPEEDS) {
    for (const [name, blockSize] of SIZES) {
      const encoder = new FountainEncoder(bytes, 0x5eed, blockSize);
      const camera = path.join(folder, `${name}-${fps}.y4m`);
      await writeFile(camera, video(encoder, fps));
      const seconds = await receive(camera, server.url);
      // The clock starts with the first block known: the other K − 1 are timed.
      const rate = ((encoder.blockCount - 1) * blockSize) / seconds;
      const ideal = blockSize * fps;
      const ratio = rate / ideal;
      console.log(
        `${String(fps).padStart(2)} codes/s ${name.padEnd(6)} K=${String(encoder.blockCount).padStart(3)}: ` +
          `${(rate / 1024).toFixed(2)} KB/s in ${seconds.toFixed(1)} s, ideal ${(ideal / 1024).toFixed(2)} KB/s, ` +
          `ratio ${ratio.toFixed(2)} (target ${TARGET})`,
      );
      await rm(camera);
    }
  }
} finally {
  await server.stop();
  await rm(folder, { recursive: true, force: true });
}
