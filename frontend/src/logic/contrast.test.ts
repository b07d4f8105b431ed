// Text in colours the user picks stays readable on the page's dark surfaces.
import { describe, expect, it } from "vitest";
import { blend, contrastRatio, readableTextColor } from "./contrast";

const SURFACE = "#121821";

describe("contrastRatio", () => {
  it("measures as WCAG does", () => {
    expect(contrastRatio("#ffffff", "#000000")).toBeCloseTo(21, 5);
    expect(contrastRatio("#777777", "#ffffff")).toBeCloseTo(4.48, 2);
    expect(contrastRatio("#ffffff", "#777777")).toBe(contrastRatio("#777777", "#ffffff"));
  });
});

describe("readableTextColor", () => {
  it.each([
    ["a light colour keeps its own", "#fde047", "#fde047"],
    ["the default indigo is lightened just enough", "#6366f1", undefined],
    ["a near-black colour is lightened", "#1b1f3b", undefined],
    ["black becomes a grey that reads", "#000000", undefined],
  ])("%s", (_, color, expected) => {
    const background = blend(color, 0x22 / 255, SURFACE);
    const text = readableTextColor(color, background);
    expect(contrastRatio(text, background)).toBeGreaterThanOrEqual(4.5);
    if (expected) expect(text).toBe(expected);
    else expect(text).not.toBe("#ffffff");
  });
});
