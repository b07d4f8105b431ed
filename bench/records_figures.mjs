#!/usr/bin/env node
// Reads records_bench's JSON output and counts GetExpenses' and its floor's
// instructions under callgrind; prints the figures as JSON for bench/report.mjs.
//
// Usage: bench/records_figures.mjs records_bench.json path/to/list_instructions
import { readFileSync } from "node:fs";
import { instructions } from "./callgrind.mjs";

const [benchJson, instructionsProgram] = process.argv.slice(2);
const runs = JSON.parse(readFileSync(benchJson, "utf8")).benchmarks;
const named = (prefix) => runs.find((bench) => bench.name.startsWith(prefix));
const list = named("BM_ListThousandExpensesBesideFloor");
const add = named("BM_AddExpenseBesideFloor");

const figures = {
  list: { subject: list.list_ms, floor: list.floor_ms },
  add: { subject: add.add_ms, floor: add.floor_ms },
};
try {
  figures.listInstructions = { subject: instructions(instructionsProgram, "list"), floor: instructions(instructionsProgram, "floor") };
} catch (error) {
  process.stderr.write(`(no instruction counts: ${error.message.split("\n")[0]})\n`);
}
console.log(JSON.stringify(figures));
