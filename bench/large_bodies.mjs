#!/usr/bin/env node
// Browser mode's memory for large request bodies, read from the server's
// /proc status:
//   1. one ImportTransfer call of 384 MiB (the largest a call may send): the
//      peak resident memory it adds, as a ratio to the body (target ≤ 1.5×);
//   2. 50 connections that each declare a 300 MiB ImportTransfer and send it
//      slowly for 40 s: the resident memory every 5 s (target: flat, the
//      growth within one allowed body's worth).
// The package sent is no real one (no database that large is accepted); what
// is measured is receiving and decoding it, which every large call pays.
//
// Usage: bench/large_bodies.mjs [fenrow binary] [seconds for the slow case]
//        (defaults: build/fenrow 40)
import { spawn } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import http from "node:http";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { randomBytes } from "node:crypto";

const MiB = 1024 * 1024;
const binary = process.argv[2] ?? "build/fenrow";
const slowSeconds = Number(process.argv[3] ?? 40);

function startServer() {
  const home = mkdtempSync(path.join(os.tmpdir(), "fenrow-bench-bodies-"));
  const env = { ...process.env, XDG_CONFIG_HOME: `${home}/config`, XDG_CACHE_HOME: `${home}/cache`, XDG_DATA_HOME: `${home}/data` };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  const child = spawn(binary, ["--serve", "--port", "0"], { env, stdio: ["ignore", "pipe", "ignore"] });
  return new Promise((resolve, reject) => {
    let out = "";
    child.stdout.setEncoding("utf8");
    child.stdout.on("data", (text) => {
      out += text;
      const found = out.match(/http:\/\/127\.0\.0\.1:(\d+)\/#token=(\S+)/);
      if (found) resolve({ child, home, port: Number(found[1]), token: found[2] });
    });
    child.once("exit", (code) => reject(new Error(`fenrow exited with ${code}`)));
  });
}

async function stopServer(server) {
  const exited = new Promise((resolve) => server.child.once("exit", resolve));
  server.child.kill("SIGTERM");
  await exited;
  rmSync(server.home, { recursive: true, force: true });
}

function memoryMiB(pid, field) {
  const status = readFileSync(`/proc/${pid}/status`, "utf8");
  return Number(status.match(new RegExp(`${field}:\\s+(\\d+) kB`))[1]) / 1024;
}

function headers(server, length) {
  return {
    Host: `127.0.0.1:${server.port}`,
    Authorization: `Bearer ${server.token}`,
    "Content-Type": "application/json",
    "Content-Length": String(length),
  };
}

// ["<Base64 of a package that starts like one>"], exactly `bytes` long.
function importBody(bytes) {
  const textLength = bytes - 4;
  const raw = randomBytes((textLength / 4) * 3);
  raw.write("FRWT\x01\x00\x02{}", 0, "latin1");
  return Buffer.concat([Buffer.from('["'), Buffer.from(raw.toString("base64")), Buffer.from('"]')]);
}

function post(server, body) {
  return new Promise((resolve, reject) => {
    const request = http.request(
      { host: "127.0.0.1", port: server.port, method: "POST", path: "/api/ImportTransfer", headers: headers(server, body.length) },
      (response) => {
        let text = "";
        response.on("data", (chunk) => (text += chunk));
        response.on("end", () => resolve({ status: response.statusCode, text }));
      },
    );
    request.on("error", reject);
    request.end(body);
  });
}

async function oneLargeImport() {
  const server = await startServer();
  try {
    const body = importBody(384 * MiB);
    const before = memoryMiB(server.child.pid, "VmRSS");
    const answer = await post(server, body);
    const peak = memoryMiB(server.child.pid, "VmHWM");
    const bodyMiB = body.length / MiB;
    console.log(`one ImportTransfer of ${bodyMiB.toFixed(0)} MiB: answered ${answer.status} ${answer.text.slice(0, 80)}`);
    console.log(
      `  resident before ${before.toFixed(0)} MiB, peak ${peak.toFixed(0)} MiB: ` +
        `added ${(peak - before).toFixed(0)} MiB = ${((peak - before) / bodyMiB).toFixed(2)}× the body (target ≤ 1.5×)`,
    );
  } finally {
    await stopServer(server);
  }
}

// Each connection declares 300 MiB and sends 64 KiB every 50 ms (1.25 MiB/s).
async function slowConnections() {
  const server = await startServer();
  const sockets = [];
  const answers = new Map();
  try {
    const head =
      `POST /api/ImportTransfer HTTP/1.1\r\n` +
      Object.entries(headers(server, 300 * MiB))
        .map(([name, value]) => `${name}: ${value}\r\n`)
        .join("") +
      "\r\n";
    const chunk = Buffer.alloc(64 * 1024, "A");
    for (let i = 0; i < 50; i++) {
      const socket = net.connect(server.port, "127.0.0.1");
      socket.on("error", () => {});
      socket.on("data", (data) => answers.set(i, data.toString("latin1").split("\r\n")[0]));
      socket.write(head + '["');
      const timer = setInterval(() => {
        if (!socket.destroyed && socket.writable) socket.write(chunk);
      }, 50);
      socket.on("close", () => clearInterval(timer));
      sockets.push({ socket, timer });
    }
    const samples = [];
    const started = Date.now();
    while (Date.now() - started < slowSeconds * 1000) {
      samples.push(memoryMiB(server.child.pid, "VmRSS"));
      await new Promise((resolve) => setTimeout(resolve, 5000));
    }
    samples.push(memoryMiB(server.child.pid, "VmRSS"));
    const statuses = {};
    for (const line of answers.values()) statuses[line] = (statuses[line] ?? 0) + 1;
    console.log(`50 slow connections declaring 300 MiB, for ${slowSeconds} s:`);
    console.log(`  resident every 5 s (MiB): ${samples.map((m) => m.toFixed(0)).join(" ")}`);
    console.log(`  growth ${(samples[samples.length - 1] - samples[0]).toFixed(0)} MiB; answers: ${JSON.stringify(statuses)}`);
  } finally {
    for (const { socket, timer } of sockets) {
      clearInterval(timer);
      socket.destroy();
    }
    await stopServer(server);
  }
}

await oneLargeImport();
await slowConnections();
