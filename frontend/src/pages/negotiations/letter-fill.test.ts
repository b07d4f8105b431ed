import { describe, expect, it } from "vitest";
import type { LetterSender, Negotiation } from "../../types";
import { fillLetter, isLinuxWebKit, letterContext, letterDocument, longDate, printName } from "./letter-fill";

const money = (amount: number) => `$${amount.toFixed(2)}`;
const DATE = new Date(2025, 2, 1);
const sender: LetterSender = { name: "Ann Lee", address: "", phone: "555", email: "", saved: true };
const record = {
  id: "n", collector: "Acme", person: "Bob <Ray>", address: "PO Box 1", reference: "A-1, B-2", originalCreditor: "Big Bank, Card Co", claimed: 300,
  accounts: [
    { id: "a1", originalCreditor: "big bank", reference: "A-1", claimed: 100, resolved: false },
    { id: "a2", originalCreditor: "Card Co", reference: "B-2", claimed: 200, resolved: false },
    { id: "a3", originalCreditor: "", reference: "C-3", claimed: 0, resolved: true },
  ],
} as Negotiation;

describe("filling a letter", () => {
  it("matches field names without regard to case or blanks and keeps unknown ones", () => {
    const context = letterContext({ negotiationId: "n", accountId: "" }, [record], money);
    const filled = fillLetter("Dear {collector}, re {PERSON} on { Today }. {Signature} {sender NAME}", { context, sender, date: DATE, money }, false);
    expect(filled).toEqual({ text: "Dear Acme, re Bob <Ray> on March 1, 2025. {Signature} Ann Lee", missing: [] });
  });

  it("fills from the letter's account, or lists the open accounts", () => {
    const one = letterContext({ negotiationId: "n", accountId: "a2" }, [record], money);
    expect(fillLetter("{Reference}|{Original creditor}|{Amount claimed}|{Accounts}", { context: one, sender, date: DATE, money }, false).text).toBe(
      "B-2|Card Co|$200.00|Card Co, account number B-2, $200.00 claimed",
    );
    const all = letterContext({ negotiationId: "n", accountId: "" }, [record], money);
    expect(all?.accounts).toBe("Big bank, account number A-1, $100.00 claimed\nCard Co, account number B-2, $200.00 claimed");
    expect(letterContext({ negotiationId: "gone", accountId: "" }, [record], money)).toBeNull();
  });

  it("names missing fields once, in brackets as text and highlighted in the preview, and escapes everything", () => {
    const context = letterContext({ negotiationId: "n", accountId: "" }, [record], money);
    const input = { context, sender, date: DATE, money };
    expect(fillLetter("{Sender address}\n{sender address} <b>{Person}</b>", input, false)).toEqual({
      text: "[Sender address]\n[Sender address] <b>Bob <Ray></b>",
      missing: ["Sender address"],
    });
    expect(fillLetter("<b>{Person}</b> {Sender email}", input, true).text).toBe(
      '&lt;b&gt;Bob &lt;Ray&gt;&lt;/b&gt; <span class="neg-missing">Sender email</span>',
    );
  });

  it("shows collector fields of a library letter by name", () => {
    const input = { context: null, sender, date: DATE, money };
    expect(fillLetter("{Collector} {Sender phone}", input, false)).toEqual({ text: "[Collector] 555", missing: [] });
    expect(fillLetter("{collector}", input, true).text).toBe('<span class="neg-field">Collector</span>');
  });
});

describe("printing a letter", () => {
  it("names the file from the title and person, safe for any file system", () => {
    expect(printName("Offer \u2013 final", "Ann/Bob")).toBe("Offer - final - AnnBob");
    expect(printName("  ", "")).toBe("Letter");
    expect(printName('a:b*"c"', "  x  y ")).toBe("abc - x y");
  });

  it("sets the page for Linux WebKit apart from other engines, and escapes the text", () => {
    expect(isLinuxWebKit("Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/16.0 Safari/605.1.15")).toBe(true);
    expect(isLinuxWebKit("Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Safari/537.36")).toBe(false);
    const html = letterDocument("<script>x</script>", "T", "Chrome Linux");
    expect(html).toContain("&lt;script&gt;x&lt;/script&gt;");
    expect(html).toContain("@page { margin: 1in; }");
    expect(longDate(new Date(2026, 11, 25))).toBe("December 25, 2026");
  });
});
