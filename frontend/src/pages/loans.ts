// Loans: standard loans and buy-now-pay-later plans, what is owed and paid each month, and the loan dialog.
import type { PageModule } from "../shell";

export const loansPage: PageModule = {};
