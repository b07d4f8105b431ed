// Moving a database through the QR stream between two real servers: one
// browser exports, its codes are recorded frame by frame into a Y4M video, a
// second browser reads that video as its camera and imports the package,
// which must equal the one sent. Also: the codes read back with an
// independent reader (zbarimg), the sender's controls, its stored options,
// and the receiver's camera failure.
import { execFile } from "node:child_process";
import { createHash, randomBytes } from "node:crypto";
import { mkdtemp, readFile, readdir, rm, writeFile } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { promisify } from "node:util";
import { gzipSync } from "node:zlib";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { FountainEncoder } from "../src/pages/databases/transfer/fountain";
import { QUIET_ZONE, qrModules } from "../src/pages/databases/transfer/qr-code";
import { axeViolations } from "./axe";
import { launchBrowser, startServer, type FenrowServer } from "./harness";
import { forwardPageProblems, textOf } from "./record-pages";

const run = promisify(execFile);

// The picture size of the recorded video; the sender's window is sized so
// that its code (at most 300 pixels here) fits with room around it.
const VIDEO_WIDTH = 480;
const VIDEO_HEIGHT = 360;
const VIDEO_FPS = 10;
const SENDER_VIEWPORT = { width: 800, height: 560 };

interface Snapshot {
  sequence: number;
  side: number;
  /** One byte per pixel: the code is black on white. */
  gray: Buffer;
}

/** A grey picture as PGM, which zbarimg reads. */
function pgm(picture: Snapshot): Buffer {
  return Buffer.concat([Buffer.from(`P5\n${picture.side} ${picture.side}\n255\n`), picture.gray]);
}

/** The pictures as a Y4M video, each code centred on white and shown for one video frame. */
function y4m(pictures: Snapshot[]): Buffer {
  const header = Buffer.from(`YUV4MPEG2 W${VIDEO_WIDTH} H${VIDEO_HEIGHT} F${VIDEO_FPS}:1 Ip A1:1 C420jpeg\n`);
  const chroma = Buffer.alloc((VIDEO_WIDTH / 2) * (VIDEO_HEIGHT / 2) * 2, 128);
  const frames = pictures.map((picture) => {
    const luma = Buffer.alloc(VIDEO_WIDTH * VIDEO_HEIGHT, 255);
    const left = Math.floor((VIDEO_WIDTH - picture.side) / 2);
    const top = Math.floor((VIDEO_HEIGHT - picture.side) / 2);
    for (let row = 0; row < picture.side; row++) {
      picture.gray.copy(luma, (top + row) * VIDEO_WIDTH + left, row * picture.side, (row + 1) * picture.side);
    }
    return Buffer.concat([Buffer.from("FRAME\n"), luma, chroma]);
  });
  return Buffer.concat([header, ...frames]);
}

/** The code on the sender's canvas right now, with the sequence number it shows. */
async function snapshot(page: Page): Promise<Snapshot> {
  const { sequence, side, gray } = await page.evaluate(() => {
    const canvas = document.getElementById("tx-send-canvas") as HTMLCanvasElement;
    const pixels = canvas.getContext("2d")!.getImageData(0, 0, canvas.width, canvas.height).data;
    let text = "";
    for (let i = 0; i < pixels.length; i += 4) text += String.fromCharCode(pixels[i]);
    return { sequence: Number(canvas.dataset.sequence), side: canvas.width, gray: btoa(text) };
  });
  return { sequence, side, gray: Buffer.from(gray, "base64") };
}

const sha256 = (bytes: Buffer) => createHash("sha256").update(bytes).digest("hex");

describe("QR stream transfer", () => {
  let folder: string;
  let sender: FenrowServer;
  let receiver: FenrowServer;
  let browsers: Browser[] = [];
  let page: Page;
  let sentPackage: Buffer;
  let sentTransferId: number;

  const openDatabaseDialog = async (on: Page) => {
    await on.click("#db-manage-btn");
    await on.waitForSelector("#db-modal[open]");
  };

  beforeAll(async () => {
    folder = await mkdtemp(path.join(os.tmpdir(), "fenrow-e2e-qr-"));
    sender = await startServer();
    const browser = await launchBrowser();
    browsers.push(browser);
    page = await browser.newPage({ viewport: SENDER_VIEWPORT });
    forwardPageProblems(page);
    await page.clock.install();
    // The package the page asks for first, the one the recording carries, kept to compare with what arrives.
    page.on("response", async (response) => {
      if (!response.url().endsWith("/api/PrepareTransfer") || sentPackage) return;
      const payload = (await response.json()) as { data: string; transferID: number };
      sentPackage = Buffer.from(payload.data, "base64");
      sentTransferId = payload.transferID;
    });
    await page.goto(sender.url);
    await page.waitForSelector("html[data-started]");
  });

  afterAll(async () => {
    for (const browser of browsers) await browser.close();
    await sender?.stop();
    await receiver?.stop();
    await rm(folder, { recursive: true, force: true });
  });

  it("streams the package as codes that an independent reader reads as the exact frame texts", async () => {
    // The stream's ticks run on a clock the test moves, one code at a time.
    await page.clock.pauseAt((await page.evaluate(() => Date.now())) + 1000);
    await openDatabaseDialog(page);
    await page.click("#db-send-btn");
    await page.waitForSelector("#tx-send-canvas:not([hidden])");
    expect(await textOf(page, "#tx-send-title")).toBe("Exporting Database");
    expect(await textOf(page, "#tx-send-payload")).toMatch(/^\d+\.\d KB \(\d+\.\d KB before compression\)$/);
    const encoder = new FountainEncoder(sentPackage, sentTransferId, 260);
    const k = encoder.blockCount;
    expect(await textOf(page, "#tx-send-frames")).toBe(`${k} per pass`);
    expect(await textOf(page, "#tx-send-showing")).toBe(`Pass 1, frame 1 of ${k}`);

    // Three passes: a receiver sampling at a steady rate would otherwise keep
    // meeting the same few codes of a short loop.
    const pictures: Snapshot[] = [];
    for (let n = 0; n < 3 * k; n++) {
      const picture = await snapshot(page);
      expect(picture.sequence).toBe(n);
      pictures.push(picture);
      await page.clock.runFor(1000 / 8);
    }
    expect(await textOf(page, "#tx-send-showing")).toBe(`Pass 4, frame 1 of ${k}`);

    // A first-pass code and two mixed ones, read by zbar.
    for (const n of [0, k, k + 1]) {
      const file = path.join(folder, `code-${n}.pgm`);
      await writeFile(file, pgm(pictures[n]));
      const { stdout } = await run("zbarimg", ["--raw", "-q", file]);
      expect(stdout.trim()).toBe(encoder.frameText(n));
    }
    await writeFile(path.join(folder, "stream.y4m"), y4m(pictures));
  });

  it("pauses, resumes, restarts on a new code size and keeps the choices", async () => {
    await page.click("#tx-send-pause");
    expect(await textOf(page, "#tx-send-pause")).toBe("Resume");
    const shown = await textOf(page, "#tx-send-showing");
    await page.clock.runFor(2000);
    expect(await textOf(page, "#tx-send-showing")).toBe(shown);
    await page.click("#tx-send-pause");
    expect(await textOf(page, "#tx-send-pause")).toBe("Pause");
    await page.clock.runFor(1000 / 8);
    expect(await textOf(page, "#tx-send-showing")).not.toBe(shown);

    await page.selectOption("#tx-send-fps", "12");
    await page.selectOption("#tx-send-size-sel", "small");
    const small = new FountainEncoder(sentPackage, sentTransferId, 160);
    expect(await textOf(page, "#tx-send-frames")).toBe(`${small.blockCount} per pass`);
    expect(await textOf(page, "#tx-send-showing")).toBe(`Pass 1, frame 1 of ${small.blockCount}`);
    await page.clock.runFor(1000 / 12);
    expect(await textOf(page, "#tx-send-showing")).toBe(`Pass 1, frame 2 of ${small.blockCount}`);

    // Back to real time: the checks and the restart below wait on timers.
    await page.clock.resume();
    expect(await axeViolations(page, "#tx-send-modal")).toEqual([]);
    await page.click("#tx-send-close");
    expect(await page.isVisible("#tx-send-modal")).toBe(false);

    await page.reload();
    await page.waitForSelector("html[data-started]");
    // The transfer dialogs are placed the first time one opens.
    await openDatabaseDialog(page);
    await page.click("#db-send-btn");
    await page.waitForSelector("#tx-send-modal[open]");
    expect(await page.inputValue("#tx-send-size-sel")).toBe("small");
    expect(await page.inputValue("#tx-send-fps")).toBe("12");
    expect(await page.evaluate(() => localStorage.getItem("fenrow:txSendOptions"))).toBe('{"fps":"12","size":"small"}');
    await page.keyboard.press("Escape");
  });

  it("explains a missing camera and offers to try again", async () => {
    await openDatabaseDialog(page);
    await page.click("#db-receive-btn");
    await page.waitForSelector("#tx-recv-error:not([hidden])");
    // Headless Chromium without a fake camera has no video input at all.
    expect(await textOf(page, "#tx-recv-error")).toBe("No camera was found on this computer.");
    expect(await page.isVisible("#tx-recv-retry")).toBe(true);
    expect(await page.isHidden("#tx-recv-cam-field")).toBe(true);
    await page.keyboard.press("Escape");
  });

  it("imports the recorded stream through a camera in a second browser", async () => {
    receiver = await startServer();
    const camera = path.join(folder, "stream.y4m");
    const browser = await launchBrowser([
      "--use-fake-ui-for-media-stream",
      "--use-fake-device-for-media-stream",
      `--use-file-for-fake-video-capture=${camera}`,
    ]);
    browsers.push(browser);
    const other = await browser.newPage({ viewport: { width: 1280, height: 900 } });
    forwardPageProblems(other);
    let receivedPackage: Buffer | undefined;
    other.on("request", (request) => {
      if (request.url().endsWith("/api/ImportTransfer")) receivedPackage = Buffer.from(JSON.parse(request.postData()!)[0], "base64");
    });
    await other.goto(receiver.url);
    await other.waitForSelector("html[data-started]");
    await openDatabaseDialog(other);
    await other.click("#db-receive-btn");
    expect(await textOf(other, "#tx-recv-title")).toBe("Importing Database");
    // One camera: no chooser.
    const cameraStarted = () =>
      other.evaluate(() => {
        const failure = document.getElementById("tx-recv-error")!;
        if (!failure.hidden) return failure.textContent;
        return !!(document.getElementById("tx-recv-video") as HTMLVideoElement).srcObject;
      });
    await expect.poll(cameraStarted, { timeout: 10_000 }).toBe(true);
    expect(await other.isHidden("#tx-recv-cam-field")).toBe(true);
    await expect.poll(() => textOf(other, "#tx-recv-status"), { timeout: 10_000 }).toMatch(/^Importing: \d+ of \d+ blocks$|^Transfer complete/);

    await other.waitForSelector("#tx-recv-result:not([hidden])", { timeout: 30_000 });
    expect(await textOf(other, "#tx-recv-status")).toBe("Transfer complete.");
    expect(sha256(receivedPackage!)).toBe(sha256(sentPackage));
    const listed = (await receiver.call("ListDatabases")) as Array<{ name: string; origin: string; size: string }>;
    const received = listed.find((info) => info.origin.startsWith("Received from "))!;
    expect(await textOf(other, "#tx-recv-result")).toBe(
      `Saved as "${received.name}" (${received.size}). Your current database was not changed. You can switch to it now or pick it from the database list later.`,
    );
    // The list behind the dialog already shows the new copy.
    expect(await other.locator("#db-list .db-name", { hasText: received.name }).count()).toBe(1);
    expect(await axeViolations(other, "#tx-recv-modal")).toEqual([]);

    const reloaded = other.waitForEvent("load");
    await other.click("#tx-recv-switch");
    await reloaded;
    await other.waitForSelector("html[data-started]");
    expect(await receiver.call("GetExpenses")).toEqual(await sender.call("GetExpenses"));
  });
});

/** The code of one frame text as a picture, at `scale` pixels per module. */
function codePicture(text: string, sequence: number, scale: number): Snapshot {
  const modules = qrModules(text);
  const side = (modules.size + 2 * QUIET_ZONE) * scale;
  const gray = Buffer.alloc(side * side, 255);
  for (let y = 0; y < side; y++) {
    for (let x = 0; x < side; x++) {
      const row = Math.floor(y / scale) - QUIET_ZONE;
      const column = Math.floor(x / scale) - QUIET_ZONE;
      const inside = row >= 0 && column >= 0 && row < modules.size && column < modules.size;
      if (inside && modules.isDark(row, column)) gray[y * side + x] = 0;
    }
  }
  return { sequence, side, gray };
}

/** A transfer package around `database`, made the way a sender makes one. */
function transferPackage(database: Buffer): { bytes: Buffer; transferId: number } {
  const header = Buffer.from(
    JSON.stringify({
      source: "Kitchen PC",
      name: "hostile",
      exportedAt: "2025-07-04T15:30:00+02:00",
      dbSize: database.length,
      sha256: sha256(database),
      appVersion: "1.0.0",
      schema: 18,
    }),
  );
  const lead = Buffer.from([70, 82, 87, 84, 1, header.length >> 8, header.length & 0xff]);
  const bytes = Buffer.concat([lead, header, gzipSync(database, { level: 9 })]);
  return { bytes, transferId: createHash("sha256").update(bytes).digest().readUInt32BE(0) };
}

describe("A received database that attacks its reader", () => {
  let folder: string;
  let server: FenrowServer;
  let browser: Browser;

  afterAll(async () => {
    await browser?.close();
    await server?.stop();
    if (folder) await rm(folder, { recursive: true, force: true });
  });

  it("is refused with a message, and nothing of it is kept", async () => {
    folder = await mkdtemp(path.join(os.tmpdir(), "fenrow-e2e-hostile-"));
    // Its schema_meta is a view that never ends, with a trigger that swallows writes.
    const hostile = path.join(folder, "hostile.db");
    await run("sqlite3", [
      hostile,
      "CREATE VIEW schema_meta(key, value) AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n)" +
        " SELECT 'version', '18' UNION ALL SELECT 'row', i FROM n;" +
        " CREATE TRIGGER swallow INSTEAD OF INSERT ON schema_meta BEGIN SELECT 1; END;",
    ]);
    const { bytes, transferId } = transferPackage(await readFile(hostile));
    const encoder = new FountainEncoder(bytes, transferId, 160);
    const pictures: Snapshot[] = [];
    for (let n = 0; n < 3 * encoder.blockCount; n++) {
      const modules = qrModules(encoder.frameText(n)).size + 2 * QUIET_ZONE;
      pictures.push(codePicture(encoder.frameText(n), n, Math.floor((VIDEO_HEIGHT - 40) / modules)));
    }
    const camera = path.join(folder, "hostile.y4m");
    await writeFile(camera, y4m(pictures));

    server = await startServer();
    browser = await launchBrowser([
      "--use-fake-ui-for-media-stream",
      "--use-fake-device-for-media-stream",
      `--use-file-for-fake-video-capture=${camera}`,
    ]);
    const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
    forwardPageProblems(page);
    await page.goto(server.url);
    await page.waitForSelector("html[data-started]");
    await page.click("#db-manage-btn");
    await page.waitForSelector("#db-modal[open]");
    await page.click("#db-receive-btn");

    await page.waitForSelector("#tx-recv-error:not([hidden])", { timeout: 30_000 });
    expect(await textOf(page, "#tx-recv-error")).toBe(
      "The transfer finished but could not be saved: transfer does not contain a Fenrow database",
    );
    expect(await page.isVisible("#tx-recv-retry")).toBe(true);
    expect(await page.isHidden("#tx-recv-result")).toBe(true);

    // The list and the open database answer as before; no file was left.
    const listed = (await server.call("ListDatabases")) as Array<{ path: string; active: boolean }>;
    expect(listed.map((info) => [info.path, info.active])).toEqual([[server.dbPath, true]]);
    expect(await readdir(path.join(server.configHome, "Fenrow", "received"))).toEqual([]);
    expect(((await server.call("GetExpenses")) as unknown[]).length).toBe(14);
  });
});

describe("browser mode carrying files", () => {
  let server: FenrowServer;
  const MiB = 1024 * 1024;

  beforeAll(async () => {
    server = await startServer();
  });

  afterAll(async () => {
    await server?.stop();
  });

  it("saves an entry with two 15 MiB files and imports a package above 32 MiB, while other calls keep 1 MiB", async () => {
    const [collector] = (await server.call("SaveNegotiation", [{ collector: "Midland" }])) as Array<{ id: string }>;
    // Random content, so the package cannot shrink below the files' size.
    const scans = [1, 2].map((n) => ({ name: `scan-${n}.pdf`, mime: "application/pdf", data: randomBytes(15 * MiB).toString("base64") }));
    const saved = (await server.call("SaveNegotiationEntry", [
      { negotiationId: collector.id, date: "2026-01-05", direction: "them", channel: "letter", summary: "Statements" },
      scans,
      [],
    ])) as Array<{ entries: Array<{ attachments: Array<{ name: string; size: number }> }> }>;
    expect(saved[0].entries[0].attachments.map(({ name, size }) => [name, size])).toEqual([
      ["scan-1.pdf", 15 * MiB],
      ["scan-2.pdf", 15 * MiB],
    ]);

    const payload = (await server.call("PrepareTransfer")) as { data: string };
    expect(payload.data.length).toBeGreaterThan(32 * MiB);
    const imported = (await server.call("ImportTransfer", [payload.data])) as { origin: string; sizeBytes: number };
    expect(imported.origin).toMatch(/^Received from /);
    expect(imported.sizeBytes).toBeGreaterThan(30 * MiB);

    await expect(server.call("SetStatementDismissed", ["x".repeat(MiB)])).rejects.toThrow("the request is larger than 1 MiB");
  }, 120_000);
});
