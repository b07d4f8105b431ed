// Many clients at once against one `fenrow --serve`: each loops over a mix of
// reads and writes until the time is up, noting every failure, every
// acknowledged write and each call's latency, while the server's resident
// memory is sampled from /proc. Shared by the load test (is anything lost?)
// and the load benchmark (how fast, how much memory).
import { readFileSync } from "node:fs";
import type { FenrowServer } from "./harness";

export interface LoadOptions {
  clients: number;
  seconds: number;
  /** Every call is IsReady: the cost of the transport alone, a floor for the mix. */
  floor?: boolean;
}

export interface LoadOutcome {
  calls: number;
  failures: string[];
  /** Names of the expenses whose adding was acknowledged. */
  added: string[];
  /** Each client's bank account and the balance it was last acknowledged at. */
  balances: Map<string, number>;
  requestsPerSecond: number;
  p50Ms: number;
  p99Ms: number;
  /** Resident memory in MiB, sampled every quarter second, oldest first. */
  rssMiB: number[];
}

// Each client adds this many expenses at most, early in the run: replies grow
// with the tables, so only a table that stops growing lets memory level off
// and a leak show as growth.
const MAX_ADDS_PER_CLIENT = 10;

const READS = ["GetExpenses", "GetIncome", "GetBankAccounts", "GetCreditCards", "GetLoans", "GetCurrency", "GetPaydaySettings", "GetTags"];

function residentMiB(pid: number): number {
  const status = readFileSync(`/proc/${pid}/status`, "utf8");
  const kib = Number(/^VmRSS:\s+(\d+) kB$/m.exec(status)?.[1] ?? 0);
  return kib / 1024;
}

function percentile(sorted: number[], fraction: number): number {
  if (sorted.length === 0) return 0;
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * fraction))];
}

export async function runLoad(server: FenrowServer, options: LoadOptions): Promise<LoadOutcome> {
  const failures: string[] = [];
  const added: string[] = [];
  const balances = new Map<string, number>();
  const latencies: number[] = [];
  const rssMiB: number[] = [residentMiB(server.pid)];
  const sampler = setInterval(() => rssMiB.push(residentMiB(server.pid)), 250);

  const timed = async (operation: string, args: unknown[]): Promise<unknown> => {
    const started = performance.now();
    try {
      return await server.call(operation, args);
    } finally {
      latencies.push(performance.now() - started);
    }
  };

  const client = async (index: number) => {
    const name = `Load account ${index}`;
    const accounts = (await server.call("AddBankAccount", [name, 0])) as Array<{ id: string; name: string }>;
    const account = accounts.find((a) => a.name === name)!.id;
    balances.set(account, 0);
    const deadline = performance.now() + options.seconds * 1000;
    let expensesAdded = 0;
    for (let step = 1; performance.now() < deadline; step++) {
      try {
        // Three reads in four calls; writes either move the client's balance
        // or, every tenth step until it has added its share, add an expense.
        if (options.floor) {
          await timed("IsReady", []);
        } else if (step % 10 === 0 && expensesAdded < MAX_ADDS_PER_CLIENT) {
          const expense = `Load ${index}-${step}`;
          await timed("AddExpense", [expense, step % 500, "monthly", (step % 28) + 1, 0, []]);
          added.push(expense);
          expensesAdded++;
        } else if (step % 4 === 0) {
          await timed("UpdateBankAccount", [account, name, step]);
          balances.set(account, step);
        } else {
          await timed(READS[(index + step) % READS.length], []);
        }
      } catch (error) {
        failures.push(`client ${index} step ${step}: ${(error as Error).message}`);
      }
    }
  };

  const started = performance.now();
  await Promise.all(Array.from({ length: options.clients }, (_, index) => client(index)));
  const elapsedSeconds = (performance.now() - started) / 1000;
  clearInterval(sampler);
  rssMiB.push(residentMiB(server.pid));

  latencies.sort((a, b) => a - b);
  return {
    calls: latencies.length,
    failures,
    added,
    balances,
    requestsPerSecond: latencies.length / elapsedSeconds,
    p50Ms: percentile(latencies, 0.5),
    p99Ms: percentile(latencies, 0.99),
    rssMiB,
  };
}

/** The highest memory of the first and of the second half of the run. */
export function memoryHalves(rssMiB: number[]): { firstMiB: number; secondMiB: number } {
  const middle = Math.floor(rssMiB.length / 2);
  return { firstMiB: Math.max(...rssMiB.slice(0, middle)), secondMiB: Math.max(...rssMiB.slice(middle)) };
}
