// Expenses: totals, share of income, the searchable and filterable list, and the expense dialog.
import type { PageModule } from "../shell";

export const expensesPage: PageModule = {};
