// Without the program's bridge the facade answers from the in-memory sample
// household, which behaves like the backend: changes stick for the session
// and every answer is a fresh copy.
import { describe, expect, it } from "vitest";
import { api, hasBackend } from "./facade";

describe("the facade without a backend", () => {
  it("answers from the sample household and keeps changes in memory", async () => {
    expect(hasBackend()).toBe(false);
    const expenses = await api.expenses.list();
    expect(expenses.length).toBeGreaterThan(0);
    const first = expenses[0];

    const toggled = await api.expenses.toggleActive(first.id);
    expect(toggled.find((e) => e.id === first.id)?.active).toBe(!first.active);

    expect(await api.settings.savePayday("weekly", 5, 0)).toEqual({ frequency: "weekly", day1: 5, day2: 0 });
    expect(await api.settings.payday()).toEqual({ frequency: "weekly", day1: 5, day2: 0 });
    expect(await api.settings.setCurrency("")).toBe("USD");
  });

  it("hands out copies, so the page cannot change the household by accident", async () => {
    const [tag] = await api.tags.list();
    tag.name = "changed";
    expect((await api.tags.list())[0].name).not.toBe("changed");
  });

  it("follows the backend's rules for buy-now-pay-later payments and deleted tags", async () => {
    const sofa = (await api.loans.list()).find((loan) => loan.loanType === "bnpl")!;
    const paid = (await api.loans.markInstallmentPaid(sofa.id)).find((loan) => loan.id === sofa.id)!;
    expect(paid.installmentsPaid).toBe(sofa.installmentsPaid + 1);
    expect(paid.balance).toBe(sofa.balance - sofa.paymentAmount);

    const tagged = (await api.expenses.list()).find((expense) => expense.tagIDs.length > 0)!;
    await api.tags.remove(tagged.tagIDs[0]);
    const after = (await api.expenses.list()).find((expense) => expense.id === tagged.id)!;
    expect(after.tagIDs).not.toContain(tagged.tagIDs[0]);
  });
});
