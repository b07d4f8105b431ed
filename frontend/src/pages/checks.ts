// The check writer: compose a check on its movable layout, print it, and keep the register.
import type { PageModule } from "../shell";

export const checksPage: PageModule = {};
