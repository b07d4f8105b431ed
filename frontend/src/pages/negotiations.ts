// Debt negotiations: collectors, the accounts they claim, the history of contacts, offers and deadlines, and letters.
import type { PageModule } from "../shell";

export const negotiationsPage: PageModule = {};
