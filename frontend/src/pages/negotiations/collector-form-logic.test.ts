import { describe, expect, it } from "vitest";
import { readTypedAmount } from "../../logic/money";
import type { Negotiation } from "../../types";
import { contactSource, deleteQuestion, existingRecord, mergeQuestion, readAccountRows } from "./collector-form-logic";

const dollars = (text: string) => readTypedAmount(text, "USD");
const euros = (text: string) => readTypedAmount(text, "EUR");
const row = (amount: string, creditor = "Bank", reference = "") => ({ id: "", creditor, reference, amount, resolved: false });

function record(fields: Partial<Negotiation>): Negotiation {
  return {
    id: "n", person: "", collector: "Acme", accounts: [], reference: "", originalCreditor: "", claimed: 0, status: "open",
    nextStep: "", phone: "", email: "", address: "", notes: "", createdAt: "", updatedAt: "", entries: [], ...fields,
  };
}

describe("reading the account rows", () => {
  it.each([
    ["1,250.50", dollars, 1250.5],
    ["1.250,50", euros, 1250.5],
    [" 80 ", dollars, 80],
    ["", dollars, 0],
  ])("reads %s", (amount, reader, claimed) => {
    expect(readAccountRows([row(amount)], reader)).toEqual({
      accounts: [{ id: "", originalCreditor: "Bank", reference: "", claimed, resolved: false }],
      invalidRows: [],
    });
  });

  it.each(["-10", "abc", "$5", "12.50"])("refuses %s in euros or dollars", (amount) => {
    const reader = amount === "12.50" ? euros : dollars;
    expect(readAccountRows([row("1"), row(amount)], reader).invalidRows).toEqual([1]);
  });

  it("drops blank rows and keeps ids and resolved marks in order", () => {
    const rows = [{ ...row("5", " A ", " 1 "), id: "x", resolved: true }, row(" ", " ", ""), row("", "", "R-2")];
    expect(readAccountRows(rows, dollars).accounts).toEqual([
      { id: "x", originalCreditor: "A", reference: "1", claimed: 5, resolved: true },
      { id: "", originalCreditor: "", reference: "R-2", claimed: 0, resolved: false },
    ]);
  });
});

describe("other records of the same collector", () => {
  const ann = record({ id: "a", collector: "Acme", person: "Ann Lee", phone: "555" });
  const bare = record({ id: "b", collector: "acme", person: "Bob" });

  it("copies contact details from the first record that has some, and finds the same collector and person", () => {
    expect(contactSource(" ACME ", [bare, ann])).toBe(ann);
    expect(contactSource("Other", [bare, ann])).toBeUndefined();
    expect(existingRecord(" acme", "ANN LEE ", [bare, ann])).toBe(ann);
    expect(existingRecord("acme", "", [bare, ann])).toBeUndefined();
  });

  it("asks before merging and deleting, naming the person only when there is one", () => {
    expect(mergeQuestion(ann, [bare])).toMatch(/^Merge the other record for \u2068Acme\u2069 into this one\? Accounts, history/);
    expect(mergeQuestion(ann, [bare, bare])).toMatch(/^Merge the 2 other records for \u2068Acme\u2069/);
    expect(deleteQuestion(ann)).toBe("Delete \u2068Acme\u2069 (for \u2068Ann Lee\u2069), its accounts, its whole history and its letters? You can undo this afterwards.");
    expect(deleteQuestion(record({ collector: "Acme" }))).toBe("Delete \u2068Acme\u2069, its accounts, its whole history and its letters? You can undo this afterwards.");
  });
});
