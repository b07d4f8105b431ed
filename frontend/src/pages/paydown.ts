// Credit-card paydown: how long the card balances take to clear, and what they cost, by strategy.
import type { PageModule } from "../shell";

export const paydownPage: PageModule = {};
