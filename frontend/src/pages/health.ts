// Financial health: a score built from income, spending, debt and savings, and what moves it.
import type { PageModule } from "../shell";

export const healthPage: PageModule = {};
