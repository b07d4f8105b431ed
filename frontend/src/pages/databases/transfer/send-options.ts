// The sender's two choices, speed and code size, and how they are kept in
// local storage between openings. No DOM here.

export const SEND_OPTIONS_KEY = "fenrow:txSendOptions";

export const SPEEDS = ["3", "5", "8", "12"] as const;
export const CODE_SIZES = { small: 160, medium: 260, large: 420 } as const;

export type CodeSize = keyof typeof CODE_SIZES;

export interface SendOptions {
  fps: string;
  size: string;
}

export const DEFAULT_SEND_OPTIONS: SendOptions = { fps: "8", size: "medium" };

const FALLBACK_SPEED = 5;

/** The stored choices; each one that is missing or not offered keeps its default. */
export function parseSendOptions(stored: string | null): SendOptions {
  let parsed: Partial<Record<keyof SendOptions, unknown>> = {};
  try {
    const value: unknown = JSON.parse(stored ?? "{}");
    if (value && typeof value === "object") parsed = value;
  } catch {
    // A damaged value is as good as none: the defaults apply.
  }
  const fps = typeof parsed.fps === "string" && (SPEEDS as readonly string[]).includes(parsed.fps) ? parsed.fps : DEFAULT_SEND_OPTIONS.fps;
  const size = typeof parsed.size === "string" && parsed.size in CODE_SIZES ? parsed.size : DEFAULT_SEND_OPTIONS.size;
  return { fps, size };
}

/** Codes per second from the speed choice; 5 when it cannot be read. */
export function codesPerSecond(fps: string): number {
  const value = Number(fps);
  return Number.isFinite(value) && value > 0 ? value : FALLBACK_SPEED;
}

/** Block size in bytes for a code-size choice (medium when unknown). */
export function blockSizeFor(size: string): number {
  return CODE_SIZES[size as CodeSize] ?? CODE_SIZES.medium;
}
