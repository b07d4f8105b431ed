// Opening and closing the "Check Account Settings" section, and sending the
// user there when a check cannot be printed without the bank's details.
import { byId } from "../../shell";
import type { CheckSettings } from "../../types";
import { showProblem } from "./problems";

export const BANK_DETAILS_MISSING = "Add your bank details in Check Settings before printing";

export function setSettingsOpen(open: boolean): void {
  byId("check-settings-body").hidden = !open;
  const button = byId("check-settings-btn");
  button.textContent = open ? "Close" : "Edit";
  button.setAttribute("aria-expanded", String(open));
}

/** The stored bank details a printed check needs (its MICR line would be zeros without them), by the form field that holds each. */
const BANK_FIELDS: Array<[id: string, key: keyof CheckSettings]> = [
  ["cs-bank", "bankName"],
  ["cs-routing", "routingNumber"],
  ["cs-account", "accountNumber"],
];

/**
 * True when the saved settings hold the bank's name, routing and account
 * numbers. Otherwise opens the settings, says what is missing and puts the
 * focus on the first empty field.
 */
export function bankDetailsReady(settings: CheckSettings): boolean {
  const missing = BANK_FIELDS.find(([, key]) => String(settings[key] ?? "").trim() === "");
  if (!missing) return true;
  setSettingsOpen(true);
  showProblem("cs-error", BANK_DETAILS_MISSING);
  const [firstEmptyId] = BANK_FIELDS.find(([id]) => byId<HTMLInputElement>(id).value.trim() === "") ?? missing;
  const field = byId(firstEmptyId);
  field.scrollIntoView({ block: "center" });
  field.focus({ preventScroll: true });
  return false;
}
