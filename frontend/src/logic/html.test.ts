// Escaping user text before it goes into markup.
import { describe, expect, it } from "vitest";
import { escapeHtml } from "./html";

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
