// The two objects the hosting program places in the page before our script
// runs (the bridge to the backend and the runtime of the window or browser),
// and the start-up wait for the backend to have its database open.

export interface HostBridge {
  /** Runs a backend operation; rejects with an Error whose message is the backend's sentence. */
  call(operation: string, args: unknown[]): Promise<unknown>;
}

export interface HostRuntime {
  browserOpenURL(url: string): void;
  clipboardSetText(text: string): Promise<boolean>;
}

declare global {
  interface Window {
    fenrowBridge?: HostBridge;
    fenrowRuntime?: HostRuntime;
  }
}

/** The bridge, or undefined when the page runs without the program (opened as a plain file). */
export function hostBridge(): HostBridge | undefined {
  return typeof window === "undefined" ? undefined : window.fenrowBridge;
}

export function hostRuntime(): HostRuntime | undefined {
  return typeof window === "undefined" ? undefined : window.fenrowRuntime;
}

export interface BackendProbe {
  bridge(): HostBridge | undefined;
  runtime(): HostRuntime | undefined;
}

const POLL_MS = 50;
/** Without either host object after this long, the page is not hosted at all. */
const NO_HOST_MS = 250;
const GIVE_UP_MS = 8000;

/** The browser-mode server's answer to a call without its access token (or with another run's). */
const ACCESS_REFUSED = "missing or wrong access token";

/** Raised by the start-up wait when the host refuses this page: asking again cannot help. */
export class AccessRefused extends Error {
  constructor() {
    super(ACCESS_REFUSED);
    this.name = "AccessRefused";
  }
}

const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

/**
 * Waits until the backend reports its database open. Returns true when it
 * did; false when no host appeared within 250 ms or the backend was still
 * not ready after 8 s. The page carries on either way, except when the host
 * refuses the page's access (the address lacked its token): then it rejects
 * with AccessRefused at once.
 */
export async function waitForBackend(probe: BackendProbe = { bridge: hostBridge, runtime: hostRuntime }): Promise<boolean> {
  const started = Date.now();
  for (;;) {
    const bridge = probe.bridge();
    if (bridge) {
      try {
        if ((await bridge.call("IsReady", [])) === true) return true;
      } catch (error) {
        if (error instanceof Error && error.message === ACCESS_REFUSED) throw new AccessRefused();
        // The host may still be starting; the next poll asks again.
        console.debug("IsReady:", error);
      }
    }
    const elapsed = Date.now() - started;
    if (!bridge && !probe.runtime() && elapsed > NO_HOST_MS) return false;
    if (elapsed > GIVE_UP_MS) return false;
    await sleep(POLL_MS);
  }
}
