#!/usr/bin/env node
// Prints bench/run's figures as one table: each figure beside its floor, the
// ratio of the two and the target, and whether the target is met.
//
// Usage: bench/report.mjs hosts.json plan.json records.json
import { readFileSync } from "node:fs";

const hosts = JSON.parse(readFileSync(process.argv[2], "utf8"));
const plan = JSON.parse(readFileSync(process.argv[3], "utf8"));
const records = JSON.parse(readFileSync(process.argv[4], "utf8"));

const rows = [];
// A figure measured against a floor, with a target for the ratio.
function ratioRow(name, unit, { subject, floor }, maxRatio) {
  const ratio = subject / floor;
  rows.push([name, `${subject.toFixed(1)} ${unit}`, `${floor.toFixed(1)} ${unit}`, `${ratio.toFixed(2)}×`,
    `≤ ${maxRatio}×`, ratio <= maxRatio]);
}
// A figure with an absolute target, and a floor to compare with where there is one.
function limitRow(name, ms, limit, floor) {
  const beside = floor === undefined ? ["", ""] : [`${floor.toFixed(3)} ms`, `${(ms / floor).toFixed(2)}×`];
  rows.push([name, `${ms.toFixed(3)} ms`, ...beside, `≤ ${limit} ms`, ms <= limit]);
}

ratioRow("browser mode: start to first answer", "ms", hosts.serveFirstAnswer, 2);
ratioRow("window: start to IsReady true", "ms", hosts.windowStart, 1.05);
ratioRow("window: process tree PSS", "MiB", hosts.windowMemory, 1.05);
ratioRow("window: process tree private", "MiB", hosts.windowPrivateMemory, 1.05);
for (const [host, figures] of [["window", hosts.bridgeWindow], ["browser", hosts.bridgeServe]]) {
  limitRow(`bridge (${host}): IsReady p50`, figures.isReady.p50, 0.5, figures.floorIsReady?.p50);
  limitRow(`bridge (${host}): IsReady p99`, figures.isReady.p99, 2, figures.floorIsReady?.p99);
  limitRow(`bridge (${host}): 1,000 expenses p50`, figures.expenses.p50, 5);
}
for (const [name, key] of [["plan generation: wall", "wall"], ["plan generation: CPU", "cpu"]]) {
  ratioRow(name, "ms", plan[key], 1.5);
}
if (plan.instructions) ratioRow("plan generation: instructions", "M", plan.instructions, 1.5);
limitRow("backend: 1,000 expenses answered", records.list.subject, 5, records.list.floor);
if (records.listInstructions) {
  const { subject, floor } = records.listInstructions;
  rows.push(["backend: 1,000 expenses, instructions", `${subject.toFixed(1)} M`, `${floor.toFixed(1)} M`,
    `${(subject / floor).toFixed(2)}×`, "(where the time goes)", null]);
}
ratioRow("backend: AddExpense with its answer", "ms", records.add, 3);

const header = ["figure", "Fenrow", "floor", "ratio", "target", "met"];
const table = [header, ...rows.map((row) => [...row.slice(0, 5), row[5] === null ? "—" : row[5] ? "yes" : "NO"])];
const widths = header.map((_, column) => Math.max(...table.map((row) => row[column].length)));
for (const row of table) console.log(row.map((cell, column) => cell.padEnd(widths[column])).join("  ").trimEnd());
console.log(`(medians of ${hosts.runs} interleaved runs; bridge figures over 1,000 and 200 calls)`);
