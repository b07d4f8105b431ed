#!/usr/bin/env node
// Reads plan_bench's JSON output and counts plan generation's and its floor's
// instructions under callgrind; prints the figures as JSON for bench/report.mjs.
//
// Usage: bench/plan_figures.mjs plan_bench.json path/to/plan_instructions
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import os from "node:os";
import path from "node:path";

const [benchJson, instructionsProgram] = process.argv.slice(2);
const run = JSON.parse(readFileSync(benchJson, "utf8")).benchmarks.find((bench) =>
  bench.name.startsWith("BM_GenerateAndReadPlanBesideFloor"));

// Millions of instructions counted by callgrind for one mode.
function instructions(mode) {
  const folder = mkdtempSync(path.join(os.tmpdir(), "fenrow-callgrind-"));
  try {
    const out = path.join(folder, "callgrind.out");
    execFileSync("valgrind", ["--tool=callgrind", "--collect-atstart=no", `--callgrind-out-file=${out}`,
      instructionsProgram, mode], { stdio: "ignore" });
    const totals = /^(?:totals|summary):\s+(\d+)/m.exec(readFileSync(out, "utf8"));
    return Number(totals[1]) / 1e6;
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

const figures = {
  wall: { subject: run.plan_wall_ms, floor: run.floor_wall_ms },
  cpu: { subject: run.plan_cpu_ms, floor: run.floor_cpu_ms },
};
try {
  figures.instructions = { subject: instructions("plan"), floor: instructions("floor") };
} catch (error) {
  process.stderr.write(`(no instruction counts: ${error.message.split("\n")[0]})\n`);
}
console.log(JSON.stringify(figures));
