// The page's copy of the household's records. Each list is replaced
// whole by the fresh list a backend operation returns.
import type { BankAccount, CreditCard, Expense, Income, Loan, Tag } from "../types";
import type { PageName } from "./pages";

export const state = {
  expenses: [] as Expense[],
  income: [] as Income[],
  accounts: [] as BankAccount[],
  cards: [] as CreditCard[],
  loans: [] as Loan[],
  tags: [] as Tag[],
  showTags: false,
  currentPage: "dashboard" as PageName,
};
