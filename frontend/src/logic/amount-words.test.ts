// The amount in words: the rules' own examples, rounding to cents, and the
// scales past a million.
import { describe, expect, it } from "vitest";
import { amountInWords, capitalizeWords } from "./amount-words";

describe("amountInWords", () => {
  it.each([
    [1234.56, "One thousand two hundred thirty-four and 56/100"],
    [0.5, "Zero and 50/100"],
    [2000000, "Two million and 00/100"],
    [100, "One hundred and 00/100"],
    [115, "One hundred fifteen and 00/100"],
    [305, "Three hundred five and 00/100"],
    [1000021.07, "One million twenty-one and 07/100"],
    [2.999, "Three and 00/100"],
    [0.005, "Zero and 01/100"],
    [1.005, "One and 01/100"],
    [-42, "Forty-two and 00/100"],
    [999999999.99, "Nine hundred ninety-nine million nine hundred ninety-nine thousand nine hundred ninety-nine and 99/100"],
    [1000000000, "One billion and 00/100"],
    [2500000000000.1, "Two trillion five hundred billion and 10/100"],
    [1e15, "One thousand trillion and 00/100"],
  ])("%s reads %s", (amount, words) => {
    expect(amountInWords(amount)).toBe(words);
  });
});

describe("amountInWords in a currency without decimals", () => {
  it.each([
    // Rounded to whole units as the amount box shows it (¥1,235), with no cents.
    [1234.56, "One thousand two hundred thirty-five"],
    [0.5, "One"],
    [7, "Seven"],
  ])("%s reads %s", (amount, words) => {
    expect(amountInWords(amount, 0)).toBe(words);
  });

  it("has no words, and returns, for an amount past any number", () => {
    expect(amountInWords(1e307)).toBe("");
    expect(amountInWords(Number.POSITIVE_INFINITY, 0)).toBe("");
  });
});

describe("capitalizeWords", () => {
  it("capitalises the first letter of every word, hyphenated words once", () => {
    expect(capitalizeWords("One hundred forty-two and 07/100")).toBe("One Hundred Forty-two And 07/100");
  });
});
