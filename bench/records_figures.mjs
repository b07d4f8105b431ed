#!/usr/bin/env node
// Reads records_bench's JSON output and counts GetExpenses' and its floor's
// instructions under callgrind; prints the figures as JSON for bench/report.mjs.
//
// Usage: bench/records_figures.mjs records_bench.json path/to/list_instructions
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import os from "node:os";
import path from "node:path";

const [benchJson, instructionsProgram] = process.argv.slice(2);
const runs = JSON.parse(readFileSync(benchJson, "utf8")).benchmarks;
const named = (prefix) => runs.find((bench) => bench.name.startsWith(prefix));
const list = named("BM_ListThousandExpensesBesideFloor");
const add = named("BM_AddExpenseBesideFloor");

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
  list: { subject: list.list_ms, floor: list.floor_ms },
  add: { subject: add.add_ms, floor: add.floor_ms },
};
try {
  figures.listInstructions = { subject: instructions("list"), floor: instructions("floor") };
} catch (error) {
  process.stderr.write(`(no instruction counts: ${error.message.split("\n")[0]})\n`);
}
console.log(JSON.stringify(figures));
