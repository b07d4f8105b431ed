// Credit cards: limits, balances, usage and upcoming statements, the cards and the card dialog.
import type { PageModule } from "../shell";

export const cardsPage: PageModule = {};
