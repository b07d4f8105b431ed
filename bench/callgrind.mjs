// Counting instructions with callgrind: steady where wall time is not, on a
// machine others share.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import os from "node:os";
import path from "node:path";

/** Millions of instructions the program counts for one mode (it switches collection on around the work). */
export function instructions(program, mode) {
  const folder = mkdtempSync(path.join(os.tmpdir(), "fenrow-callgrind-"));
  try {
    const out = path.join(folder, "callgrind.out");
    execFileSync("valgrind", ["--tool=callgrind", "--collect-atstart=no", `--callgrind-out-file=${out}`,
      program, mode], { stdio: "ignore" });
    const totals = /^(?:totals|summary):\s+(\d+)/m.exec(readFileSync(out, "utf8"));
    return Number(totals[1]) / 1e6;
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}
