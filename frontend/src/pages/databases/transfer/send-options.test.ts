import { expect, it } from "vitest";
import { blockSizeFor, codesPerSecond, parseSendOptions } from "./send-options";
import { moduleScale } from "./qr-code";

it.each([
  [null, { fps: "8", size: "medium" }],
  ['{"fps":"12","size":"large"}', { fps: "12", size: "large" }],
  ['{"fps":"7","size":"huge"}', { fps: "8", size: "medium" }],
  ['{"fps":12,"size":"small"}', { fps: "8", size: "small" }],
  ["not json", { fps: "8", size: "medium" }],
  ["null", { fps: "8", size: "medium" }],
])("restores %j as %j", (stored, options) => {
  expect(parseSendOptions(stored)).toEqual(options);
});

it("maps the choices to block sizes and speeds", () => {
  expect(["small", "medium", "large"].map(blockSizeFor)).toEqual([160, 260, 420]);
  expect([codesPerSecond("12"), codesPerSecond("x")]).toEqual([12, 5]);
});

it.each([
  // 1440 × 900: m = min(1000, 710) = 710; a version-10 code is 57 + 6 modules.
  [57, 1440, 900, 11],
  // A small window falls back to 220 pixels, and the scale never drops below 2.
  [57, 500, 300, 3],
  [177, 500, 300, 2],
])("draws %i modules in a %ix%i window at %i pixels each", (modules, width, height, scale) => {
  expect(moduleScale(modules, width, height)).toBe(scale);
});
