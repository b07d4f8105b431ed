// Home affordability: the price of home the income and current spending can carry.
import type { PageModule } from "../shell";

export const homeAffordPage: PageModule = {};
