// Income: totals per year, quarter, month and week, the list of sources and the income dialog.
import type { PageModule } from "../shell";

export const incomePage: PageModule = {};
