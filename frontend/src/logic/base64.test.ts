import { expect, it } from "vitest";
import { base64ToBytes, bytesToBase64 } from "./base64";

it("round-trips bytes of every value across chunk boundaries, as Node writes them", () => {
  const bytes = Uint8Array.from({ length: 100_001 }, (_, i) => (i * 7) % 256);
  const text = bytesToBase64(bytes);
  expect(text).toBe(Buffer.from(bytes).toString("base64"));
  expect(base64ToBytes(text)).toEqual(bytes);
  expect(() => base64ToBytes("not base64!")).toThrow();
});
