// Browser mode under sixteen busy clients for twenty seconds: every call is
// answered, every acknowledged write is in the database afterwards, and the
// server's memory levels off rather than climbing with the number of calls.
// (Speed is measured by bench/serve_load.ts.)
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startServer, type FenrowServer } from "./harness";
import { memoryHalves, runLoad } from "./load-driver";

describe("fenrow --serve under load", () => {
  let server: FenrowServer;

  beforeAll(async () => {
    server = await startServer();
  });

  afterAll(async () => {
    await server?.stop();
  });

  it("answers 16 clients mixing reads and writes, loses no write and does not grow", { timeout: 90_000 }, async () => {
    const outcome = await runLoad(server, { clients: 16, seconds: 20 });
    const { firstMiB, secondMiB } = memoryHalves(outcome.rssMiB);
    console.log(
      `load: ${outcome.calls} calls, ${outcome.requestsPerSecond.toFixed(0)}/s, p50 ${outcome.p50Ms.toFixed(1)} ms, ` +
        `p99 ${outcome.p99Ms.toFixed(1)} ms, memory ${outcome.rssMiB[0].toFixed(0)} → ${firstMiB.toFixed(0)} → ${secondMiB.toFixed(0)} MiB`,
    );

    expect(outcome.failures).toEqual([]);
    expect(outcome.added.length).toBeGreaterThan(0);
    const expenses = new Set(((await server.call("GetExpenses")) as Array<{ name: string }>).map((e) => e.name));
    expect(outcome.added.filter((name) => !expenses.has(name))).toEqual([]);
    const accounts = (await server.call("GetBankAccounts")) as Array<{ id: string; balance: number }>;
    for (const [id, balance] of outcome.balances) {
      expect(accounts.find((a) => a.id === id)?.balance, id).toBe(balance);
    }
    // Caches fill in the first half; after that memory may wobble, not climb.
    expect(secondMiB).toBeLessThanOrEqual(firstMiB * 1.1 + 4);
    // Nothing refused or failed on the server's side either.
    expect(server.log()).not.toMatch(/refused|failed/);
  });
});
