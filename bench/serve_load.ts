// Browser mode's throughput under many clients: the load test's mix of reads
// and writes (three reads in four calls, a tenth of the calls adding an
// expense) against a fresh `fenrow --serve`, then its floor, the same clients
// calling IsReady, which costs the transport and the bridge and nothing else.
// Reports calls per second, p50 and p99 latency (target: p99 under 200 ms),
// the ratio of the mix's rate to the floor's (what the household's work costs
// beyond the transport) and the server's resident memory at the start,
// highest in the first and in the second half, and at the end (target: the
// second half within 10 % of the first).
//
// Run from frontend/ (its modules resolve there):
//   cd frontend && npx vite-node ../bench/serve_load.ts [clients] [seconds]   (defaults: 16 60)
import { startServer } from "../frontend/e2e/harness";
import { memoryHalves, runLoad, type LoadOutcome } from "../frontend/e2e/load-driver";

const clients = Number(process.argv[2] ?? 16);
const seconds = Number(process.argv[3] ?? 60);

async function measure(floor: boolean): Promise<LoadOutcome> {
  const server = await startServer();
  try {
    const outcome = await runLoad(server, { clients, seconds, floor });
    if (outcome.failures.length) throw new Error(`${outcome.failures.length} calls failed, first: ${outcome.failures[0]}`);
    return outcome;
  } finally {
    await server.stop();
  }
}

const mix = await measure(false);
const floor = await measure(true);
const { firstMiB, secondMiB } = memoryHalves(mix.rssMiB);
const line = (name: string, o: LoadOutcome) =>
  `${name.padEnd(6)} ${o.requestsPerSecond.toFixed(0).padStart(6)} calls/s  p50 ${o.p50Ms.toFixed(1)} ms  p99 ${o.p99Ms.toFixed(1)} ms`;
console.log(`${clients} clients, ${seconds} s each`);
console.log(line("mix", mix));
console.log(line("floor", floor));
console.log(`mix/floor ${(mix.requestsPerSecond / floor.requestsPerSecond).toFixed(2)}`);
console.log(
  `memory (MiB): start ${mix.rssMiB[0].toFixed(0)}, first half ${firstMiB.toFixed(0)}, second half ${secondMiB.toFixed(0)}, ` +
    `end ${mix.rssMiB[mix.rssMiB.length - 1].toFixed(0)}`,
);
