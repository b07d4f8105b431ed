import { expect, it } from "vitest";
import { humanSize } from "./human-size";

it.each([
  [500, "500 B"],
  [1023, "1023 B"],
  [1024, "1.0 KB"],
  [1536, "1.5 KB"],
  [1_048_575, "1024.0 KB"],
  [1_048_576, "1.00 MB"],
  [3_355_443, "3.20 MB"],
])("shows %i bytes as %s", (bytes, text) => {
  expect(humanSize(bytes)).toBe(text);
});
