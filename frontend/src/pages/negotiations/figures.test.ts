import { describe, expect, it } from "vitest";
import type { Negotiation, NegotiationEntry } from "../../types";
import {
  aboutText,
  accountLabel,
  claimFigure,
  collectorOrder,
  deadlineLabel,
  dueText,
  duplicatesOf,
  emptyState,
  entryKindLabel,
  listStats,
  matchesSearch,
  offerFigure,
  offerTerms,
  personFilterOptions,
  relativeText,
  shortDate,
} from "./figures";

const NOW = new Date(2026, 2, 10, 15, 30);
const money = (amount: number) => `$${amount.toFixed(2)}`;

function entry(fields: Partial<NegotiationEntry>): NegotiationEntry {
  return {
    id: "e", negotiationId: "n", accountId: "", date: "2026-03-01", direction: "them", channel: "letter", summary: "",
    offerAmount: 0, offerPayments: 0, offerStatus: "", deadline: "", deadlineLabel: "", deadlineDone: false,
    createdAt: "", attachments: [], ...fields,
  };
}

function collector(fields: Partial<Negotiation>): Negotiation {
  return {
    id: "n", person: "", collector: "Acme Recovery", accounts: [], reference: "", originalCreditor: "", claimed: 0,
    status: "open", nextStep: "", phone: "", email: "", address: "", notes: "", createdAt: "2026-01-05T10:00:00Z",
    updatedAt: "", entries: [], ...fields,
  };
}

describe("dates", () => {
  it.each([
    ["2026-03-09", "1 day overdue", "neg-overdue", "yesterday"],
    ["2026-03-07", "3 days overdue", "neg-overdue", "3 days ago"],
    ["2026-03-10", "Today", "neg-soon", "today"],
    ["2026-03-11", "Tomorrow", "neg-soon", "in 1 day"],
    ["2026-03-17", "In 7 days", "neg-soon", "in 7 days"],
    ["2026-03-18", "In 8 days", "", "in 8 days"],
    ["someday", "", "", ""],
  ])("%s is due as %s", (day, text, className, relative) => {
    expect(dueText(day, NOW)).toEqual({ text, className });
    expect(relativeText(day, NOW)).toBe(relative);
  });

  it("writes short dates with the year only when it is another one, also from a timestamp", () => {
    expect(shortDate("2026-03-01T14:05:09-05:00", NOW)).toBe("Mar 1");
    expect(shortDate("2025-12-24", NOW)).toBe("Dec 24, 2025");
    expect(shortDate("", NOW)).toBe("");
  });
});

describe("labels", () => {
  it.each([
    [{ direction: "them", channel: "phone" }, "They called"],
    [{ direction: "us", channel: "court" }, "Court filing we made"],
    [{ direction: "note", channel: "" }, "Note"],
    [{ direction: "us", channel: "fax" }, "Contact"],
  ])("%o is %s", (kind, label) => expect(entryKindLabel(kind)).toBe(label));

  it.each([
    [{ originalCreditor: "Big Bank", reference: "X-1" }, "Big Bank (X-1)"],
    [{ originalCreditor: "Big Bank", reference: "" }, "Big Bank"],
    [{ originalCreditor: "", reference: "X-1" }, "Account X-1"],
    [{ originalCreditor: "", reference: "" }, "Account 3"],
  ])("labels the third account %o as %s", (account, label) => expect(accountLabel(account, 2)).toBe(label));

  it("cuts a summary line used as a deadline label after 67 characters only when it is longer than 70", () => {
    const seventy = "x".repeat(70);
    expect(deadlineLabel(entry({ summary: `${seventy}\nmore` }), money)).toBe(seventy);
    expect(deadlineLabel(entry({ summary: `${"y".repeat(66)} z234` }), money)).toBe(`${"y".repeat(66)}…`);
    expect(deadlineLabel(entry({ offerAmount: 500, direction: "us" }), money)).toBe("Their answer to our $500.00 offer");
    expect(deadlineLabel(entry({ offerAmount: 500 }), money)).toBe("Answer their $500.00 offer");
    expect(deadlineLabel(entry({}), money)).toBe("Deadline");
  });
});

describe("offers", () => {
  const twoAccounts = collector({
    claimed: 3000,
    accounts: [
      { id: "a1", originalCreditor: "Big Bank", reference: "", claimed: 1000, resolved: false },
      { id: "a2", originalCreditor: "", reference: "77", claimed: 2000, resolved: false },
    ],
    entries: [
      entry({ id: "e2", direction: "them", offerAmount: 600, offerPayments: 1, offerStatus: "open", accountId: "a1", date: "2026-03-05" }),
      entry({ id: "e1", direction: "us", offerAmount: 900, offerPayments: 3, offerStatus: "declined", date: "2026-02-20" }),
    ],
  });

  it("measures an offer on one account against that account's claim", () => {
    expect(offerFigure(twoAccounts, "them", money, NOW)).toEqual({ value: "$600.00", line: "60% · lump sum · open · Mar 5 · about Big Bank" });
    expect(offerFigure(twoAccounts, "us", money, NOW)).toEqual({ value: "$900.00", line: "30% · 3 payments · declined · Feb 20" });
    expect(offerTerms(twoAccounts.entries[1], 3000, money)).toBe("3 payments of $300.00 · 30% of claimed");
    expect(offerTerms(twoAccounts.entries[0], 0, money)).toBe("lump sum");
    expect(aboutText(twoAccounts, "a2")).toBe("about Account 77");
    expect(aboutText(twoAccounts, "gone")).toBe("");
  });

  it("says None when every account is resolved", () => {
    const settled = collector({ accounts: twoAccounts.accounts.map((account) => ({ ...account, resolved: true })) });
    expect(claimFigure(settled, money)).toEqual({ value: "None", line: "every account is resolved" });
    expect(claimFigure(twoAccounts, money)).toEqual({ value: "$3000.00", line: "across 2 open accounts" });
    expect(claimFigure(collector({}), money)).toEqual({ value: "Not entered", line: "what the collector says is owed" });
  });
});

describe("the collector list", () => {
  const withDeadline = (id: string, deadline: string, fields: Partial<Negotiation> = {}) =>
    collector({ id, collector: id, entries: [entry({ deadline, date: "2026-03-01" })], ...fields });

  it("orders unfinished first, then by next deadline, then by last activity, then by name", () => {
    const records = [
      collector({ id: "done", collector: "done", status: "closed", entries: [entry({ deadline: "2026-03-01" })] }),
      collector({ id: "quiet-b", collector: "Quiet B", createdAt: "2026-02-01T00:00:00Z" }),
      collector({ id: "quiet-a", collector: "quiet a", createdAt: "2026-02-01T00:00:00Z" }),
      collector({ id: "recent", collector: "Recent", entries: [entry({ date: "2026-03-08" })] }),
      withDeadline("later", "2026-04-01"),
      withDeadline("sooner", "2026-03-12"),
      withDeadline("handled", "2026-03-11", { entries: [entry({ deadline: "2026-03-11", deadlineDone: true })] }),
    ];
    expect(collectorOrder(records).map((record) => record.id)).toEqual(["sooner", "later", "recent", "handled", "quiet-a", "quiet-b", "done"]);
  });

  it("offers the person filter only for two or more persons, the unnamed one first", () => {
    expect(personFilterOptions([collector({ person: "Ann" }), collector({ person: "Ann" })])).toEqual([]);
    expect(personFilterOptions([collector({ person: "Zoe" }), collector({ person: "" }), collector({ person: "ann" })]).map((o) => o.label)).toEqual([
      "For everyone", "No name entered", "For ann", "For Zoe",
    ]);
  });

  it("finds a collector by the reference of a resolved account", () => {
    const record = collector({ accounts: [{ id: "a", originalCreditor: "", reference: "R-77", claimed: 5, resolved: true }] });
    expect(matchesSearch(record, " r-77 ")).toBe(true);
    expect(matchesSearch(collector({}), "an unnamed")).toBe(true);
    expect(matchesSearch(record, "zzz")).toBe(false);
  });

  it("counts open collectors, their accounts and people, and offers awaiting an answer", () => {
    const offered = collector({
      person: "Ann", claimed: 100, accounts: [{ id: "a", originalCreditor: "", reference: "1", claimed: 100, resolved: false }],
      entries: [entry({ offerAmount: 50, offerPayments: 1, offerStatus: "open", deadline: "2026-03-12" })],
    });
    const other = collector({ person: "", claimed: 40 });
    const stats = listStats([offered, other, collector({ status: "resolved", claimed: 999 })]);
    expect(stats).toMatchObject({ openCount: 2, openLine: "1 open account · for 2 people", claimed: 140, offersToAnswer: 1 });
    expect(stats.next?.record).toBe(offered);
    expect(listStats([other]).openLine).toBe("for an unnamed person");
    expect(listStats([]).openLine).toBe("nothing open");
  });

  it("says why the table is empty", () => {
    const filter = { person: "all", search: "", showFinished: false };
    expect(emptyState([], filter, 0)?.title).toBe("No collectors yet");
    expect(emptyState([collector({ status: "closed" })], filter, 0)?.title).toBe("Nothing open");
    expect(emptyState([collector({ status: "closed" })], { ...filter, search: "x" }, 0)?.title).toBe("No matching collectors");
    expect(emptyState([collector({})], filter, 1)).toBeNull();
  });

  it("finds duplicates by collector and person, ignoring case and blanks", () => {
    const a = collector({ id: "a", collector: "Acme", person: "Ann" });
    const b = collector({ id: "b", collector: " acme ", person: "ANN" });
    const c = collector({ id: "c", collector: "Acme", person: "Bob" });
    expect(duplicatesOf(a, [a, b, c]).map((record) => record.id)).toEqual(["b"]);
  });
});
