// The realistic household both hosts' benchmarks start on: 20 expenses of
// every recurrence, three incomes, an account, two cards, two loans and a
// six-period plan, made through the bridge as the page would.

/** Replaces the starter expenses with the household; `call(operation, args)` reaches the bridge. */
export async function seedHousehold(call) {
  for (const expense of await call("GetExpenses")) await call("DeleteExpense", [expense.id]);
  await call("SavePaydaySettings", ["weekly", 5, 0]);
  const recurrences = ["monthly", "weekly", "biweekly", "quarterly", "yearly"];
  for (let n = 1; n <= 20; n++) {
    const recurrence = recurrences[n % recurrences.length];
    const weekday = recurrence === "weekly" || recurrence === "biweekly";
    await call("AddExpense", [`Bill ${n}`, 12 + n * 7.5, recurrence, weekday ? 1 + (n % 7) : 1 + (n % 28),
      recurrence === "quarterly" || recurrence === "yearly" ? 1 + (n % 12) : 0, []]);
  }
  await call("AddIncome", ["Salary", 1850, "weekly", 5, 0]);
  await call("AddIncome", ["Second salary", 1200, "biweekly", 5, 0]);
  await call("AddIncome", ["Rent from the flat", 650, "monthly", 1, 0]);
  await call("AddBankAccount", ["Checking", 2400]);
  await call("AddCreditCard", ["Visa", 5000, 2500, 22.9, 0, 0, 20, 5, 0, 0]);
  await call("AddCreditCard", ["Mastercard", 3000, 800, 19.9, 35, 0, 12, 28, 0, 0]);
  await call("AddLoan", ["Car", "standard", 9000, 6.5, 300, 12, 0, 0, 0, ""]);
  await call("AddLoan", ["Sofa", "bnpl", 300, 0, 75, 1, 4, 0, 75, "biweekly"]);
  await call("GeneratePlan", [6]);
}
