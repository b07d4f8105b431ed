// Escaping user text before it goes into markup.
import { describe, expect, it } from "vitest";
import { escapeHtml, isolate, isolatedPieces } from "./html";

describe("escapeHtml", () => {
  it.each([
    ['<img src="x" onerror=alert(1)>', "&lt;img src=&quot;x&quot; onerror=alert(1)&gt;"],
    ["Tom & Jerry's", "Tom &amp; Jerry's"],
    ["&amp;", "&amp;amp;"],
    [null, ""],
    [42, "42"],
  ])("escapes %j", (text, escaped) => {
    expect(escapeHtml(text)).toBe(escaped);
  });
});

describe("isolated user texts", () => {
  it("marks a quoted text and splits a sentence back into page text and quoted texts", () => {
    const name = "invoice\u202Egpj.exe";
    const sentence = `Delete "${isolate(name)}"? Saved to ${isolate("")}.`;
    expect(sentence).toBe(`Delete "\u2068${name}\u2069"? Saved to \u2068\u2069.`);
    expect(isolatedPieces(sentence)).toEqual(['Delete "', { isolated: name }, '"? Saved to ', { isolated: "" }, "."]);
    expect(isolatedPieces("No names here.")).toEqual(["No names here."]);
  });
});
