// Hourly rate: the least an hour of work must bring in to cover the household's costs.
import type { PageModule } from "../shell";

export const rateCalcPage: PageModule = {};
