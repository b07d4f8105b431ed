// Bank accounts: the balance the plan starts from, the accounts and the account dialog.
import type { PageModule } from "../shell";

export const accountsPage: PageModule = {};
