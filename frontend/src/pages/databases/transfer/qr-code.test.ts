// The codes the sender draws: one alphanumeric segment, level M, and the
// smallest version that holds the frame text at each code size.
import { create } from "qrcode";
import { expect, it } from "vitest";
import { FountainEncoder } from "./fountain";
import { qrModules } from "./qr-code";

it.each([160, 260, 420])("draws a %i-byte block in the smallest level-M version", (blockSize) => {
  const text = new FountainEncoder(new Uint8Array(blockSize * 3), 1, blockSize).frameText(4);
  const code = qrModules(text);
  expect(code.size).toBe(17 + 4 * code.version);
  const segment = [{ data: text, mode: "alphanumeric" as const }];
  expect(() => create(segment, { errorCorrectionLevel: "M", version: code.version - 1 })).toThrow();
  // Byte mode would need a larger version: the text really went in as alphanumeric.
  expect(create([{ data: new TextEncoder().encode(text), mode: "byte" }], { errorCorrectionLevel: "M" }).version).toBeGreaterThan(code.version);
});
