// A realistic household for the dashboard tests and the benchmark: a
// bi-weekly pay schedule (1st and 15th), salary and a side income, the usual
// bills with tags, a credit card whose statement closes soon and a loan.
import type { FenrowServer } from "./harness";

export async function seedHousehold(server: FenrowServer): Promise<void> {
  await server.call("SavePaydaySettings", ["biweekly", 1, 15]);
  const home = ((await server.call("AddTag", ["Home", "#6366f1"])) as Array<{ id: string }>)[0].id;
  const car = ((await server.call("AddTag", ["Car", "#f59e0b"])) as Array<{ id: string; name: string }>).find((t) => t.name === "Car")!.id;
  await server.call("AddExpense", ["Rent", 1450, "monthly", 1, 0, [home]]);
  await server.call("AddExpense", ["Electricity", 96.4, "monthly", 12, 0, [home]]);
  await server.call("AddExpense", ["Internet", 59.99, "monthly", 18, 0, [home]]);
  await server.call("AddExpense", ["Phone plan", 42, "monthly", 22, 0, []]);
  await server.call("AddExpense", ["Groceries", 140, "weekly", 6, 0, [home]]);
  await server.call("AddExpense", ["Fuel", 55, "biweekly", 5, 0, [car]]);
  await server.call("AddExpense", ["Streaming", 15.49, "monthly", 27, 0, []]);
  await server.call("AddExpense", ["Car insurance", 780, "yearly", 10, 1, [car]]);
  await server.call("AddIncome", ["Salary", 2150, "monthly", 1, 0]);
  await server.call("AddIncome", ["Salary (mid-month)", 2150, "monthly", 15, 0]);
  await server.call("AddIncome", ["Tutoring", 320, "monthly", 28, 0]);
  await server.call("AddBankAccount", ["Checking", 1864.12]);
  // name, limit, balance, apr, minPayment, annualFee, dueDay, statementDay, annualFeeMonth, annualFeeDay
  await server.call("AddCreditCard", ["Visa Rewards", 5000, 1240.5, 22.9, 0, 0, 20, 19, 0, 0]);
  // name, loanType, balance, apr, minPayment, dueDay, totalInstallments, installmentsPaid, paymentAmount, paymentFrequency
  await server.call("AddLoan", ["Car loan", "standard", 8400, 6.5, 265, 9, 0, 0, 0, ""]);
}
