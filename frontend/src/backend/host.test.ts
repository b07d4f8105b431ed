// The start-up wait: how long the page waits for a host and for the database.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { AccessRefused, waitForBackend, type HostBridge } from "./host";

function bridgeReadyAfter(ms: number, started = Date.now()): HostBridge {
  return { call: async () => Date.now() - started >= ms };
}

describe("waitForBackend", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  async function settle(promise: Promise<boolean>): Promise<{ ready: boolean; waited: number }> {
    const started = Date.now();
    let result: boolean | undefined;
    void promise.then((ready) => (result = ready));
    while (result === undefined) await vi.advanceTimersByTimeAsync(10);
    return { ready: result, waited: Date.now() - started };
  }

  it("gives up after about 250 ms when no host object appears", async () => {
    const { ready, waited } = await settle(waitForBackend({ bridge: () => undefined, runtime: () => undefined }));
    expect(ready).toBe(false);
    expect(waited).toBeGreaterThan(250);
    expect(waited).toBeLessThan(400);
  });

  it("keeps waiting for a bridge that appears late while the runtime is there", async () => {
    const started = Date.now();
    const bridge = bridgeReadyAfter(0);
    const probe = { bridge: () => (Date.now() - started > 1000 ? bridge : undefined), runtime: () => ({}) as never };
    const { ready, waited } = await settle(waitForBackend(probe));
    expect(ready).toBe(true);
    expect(waited).toBeGreaterThanOrEqual(1000);
  });

  it("polls until the backend is ready, ignoring failed calls", async () => {
    const logged = vi.spyOn(console, "debug").mockImplementation(() => undefined);
    const started = Date.now();
    let calls = 0;
    const bridge: HostBridge = {
      call: async () => {
        calls += 1;
        if (calls === 1) throw new Error("not yet");
        return Date.now() - started >= 600;
      },
    };
    const { ready, waited } = await settle(waitForBackend({ bridge: () => bridge, runtime: () => undefined }));
    expect(ready).toBe(true);
    expect(waited).toBeGreaterThanOrEqual(600);
    expect(calls).toBeGreaterThan(5);
    expect(logged).toHaveBeenCalledOnce();
    logged.mockRestore();
  });

  it("stops at once when the host refuses the page's access", async () => {
    let calls = 0;
    const refusing: HostBridge = {
      call: async () => {
        calls += 1;
        throw new Error("missing or wrong access token");
      },
    };
    await expect(waitForBackend({ bridge: () => refusing, runtime: () => undefined })).rejects.toBeInstanceOf(AccessRefused);
    expect(calls).toBe(1);
  });

  it("stops after 8 seconds when the database never opens", async () => {
    const { ready, waited } = await settle(waitForBackend({ bridge: () => ({ call: async () => false }), runtime: () => undefined }));
    expect(ready).toBe(false);
    expect(waited).toBeGreaterThan(8000);
    expect(waited).toBeLessThan(8200);
  });
});
