#!/usr/bin/env node
// Reads plan_bench's JSON output and counts plan generation's and its floor's
// instructions under callgrind; prints the figures as JSON for bench/report.mjs.
//
// Usage: bench/plan_figures.mjs plan_bench.json path/to/plan_instructions
import { readFileSync } from "node:fs";
import { instructions } from "./callgrind.mjs";

const [benchJson, instructionsProgram] = process.argv.slice(2);
const run = JSON.parse(readFileSync(benchJson, "utf8")).benchmarks.find((bench) =>
  bench.name.startsWith("BM_GenerateAndReadPlanBesideFloor"));

const figures = {
  wall: { subject: run.plan_wall_ms, floor: run.floor_wall_ms },
  cpu: { subject: run.plan_cpu_ms, floor: run.floor_cpu_ms },
};
try {
  figures.instructions = { subject: instructions(instructionsProgram, "plan"), floor: instructions(instructionsProgram, "floor") };
} catch (error) {
  process.stderr.write(`(no instruction counts: ${error.message.split("\n")[0]})\n`);
}
console.log(JSON.stringify(figures));
