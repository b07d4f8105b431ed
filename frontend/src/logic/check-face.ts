// Pure rules of the check face: the MICR line, the drag rule of the scaled
// preview, the wavy fill line after the amount in words, the proposed date,
// the account holder's address block and the routing number's check digit.

/** The MICR font's symbols by the letters that draw them. */
export const MICR_TRANSIT = "a";
export const MICR_ON_US = "c";

/**
 * Transit symbol, routing number, transit symbol, space, account number,
 * on-us symbol, space, check number; each number exactly as typed, with
 * zeros standing in for an empty one.
 */
export function micrLine(routingNumber: string, accountNumber: string, checkNumber: string): string {
  const routing = routingNumber || "000000000";
  const account = accountNumber || "000000000000";
  const number = checkNumber || "0000";
  return `${MICR_TRANSIT}${routing}${MICR_TRANSIT} ${account}${MICR_ON_US} ${number}`;
}

/** The preview shows the face at this scale; positions are in unscaled face pixels. */
export const PREVIEW_SCALE = 0.75;

export interface FacePosition {
  top: number;
  left: number;
}

/** Where a dragged element stands: its start plus the mouse movement unscaled, whole pixels, never above or left of the face. */
export function draggedPosition(start: FacePosition, movedX: number, movedY: number): FacePosition {
  return {
    top: Math.max(0, Math.round(start.top + movedY / PREVIEW_SCALE)),
    left: Math.max(0, Math.round(start.left + movedX / PREVIEW_SCALE)),
  };
}

/** An SVG path of quadratic waves 8 px long and 8 px high, from x 0 to 904, the longest fill line. */
export function fillLinePath(): string {
  const segments = ["M0,4 Q4,0 8,4"];
  for (let x = 16; x <= 904; x += 8) segments.push(`T${x},4`);
  return segments.join(" ");
}

/** Today in the US numeric form month/day/year without leading zeros, e.g. 7/4/2025. */
export function usDate(date: Date): string {
  return `${date.getMonth() + 1}/${date.getDate()}/${date.getFullYear()}`;
}

/** The account holder's two address lines; empty when there is no street address. */
export function accountAddressLines(address: string, city: string, state: string, zip: string): string {
  return address ? `${address}\n${city}, ${state} ${zip}` : "";
}

/**
 * A warning for a routing number a bank's reader would reject: not nine
 * digits, or a failed ABA check digit (3·7·1 weights over the nine digits).
 * Empty for an acceptable or empty number; it never stops anything.
 */
export function routingNumberWarning(routingNumber: string): string {
  const routing = routingNumber.trim();
  if (!routing) return "";
  if (!/^\d{9}$/.test(routing)) return "A routing number has nine digits; a bank's reader may reject this one.";
  const weights = [3, 7, 1, 3, 7, 1, 3, 7, 1];
  const sum = [...routing].reduce((total, digit, index) => total + Number(digit) * weights[index], 0);
  return sum % 10 === 0 ? "" : "This routing number fails the ABA check digit; please compare it with a printed check.";
}

/** The most a check may carry: the largest amount the register keeps. */
export const MAX_CHECK_AMOUNT = 1e12;

/**
 * Why a typed amount cannot stand on a check, or "" when it can or when there
 * is nothing above 0 to draw. An amount must come to at least one minor unit
 * of the currency (0.004 dollars would print as $0.00) and stay within what
 * the register keeps.
 */
export function checkAmountProblem(amount: number, decimals: number, formatMoney: (amount: number) => string): string {
  if (!(amount > 0)) return "";
  if (amount > MAX_CHECK_AMOUNT) return `The amount must be at most ${formatMoney(MAX_CHECK_AMOUNT)}.`;
  const smallest = decimals === 0 ? 1 : 0.01;
  if (Math.round(Number((amount / smallest).toPrecision(15))) < 1) return `The amount must be at least ${formatMoney(smallest)}.`;
  return "";
}

/** The largest check number: the one after it must still be a number the register can keep. */
export const MAX_CHECK_NUMBER = 2147483646;

/** A typed check number: the whole number, null when the text is empty, NaN when it is no number from 1 to MAX_CHECK_NUMBER. */
export function readCheckNumber(text: string): number | null {
  const typed = text.trim();
  if (typed === "") return null;
  if (!/^\d+$/.test(typed)) return Number.NaN;
  const number = Number(typed);
  return number >= 1 && number <= MAX_CHECK_NUMBER ? number : Number.NaN;
}
