// The amount of a check written out in words, as banks read it:
// "One thousand two hundred thirty-four and 56/100". Pure, tested in Node.

const ONES = [
  "", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten",
  "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen",
];
const TENS = ["", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"];

/** Scales above a thousand, largest first; amounts beyond these repeat the largest ("one thousand trillion"). */
const SCALES: Array<[value: number, word: string]> = [
  [1e12, "trillion"],
  [1e9, "billion"],
  [1e6, "million"],
  [1e3, "thousand"],
];

/** Words for 0 to 999; 0 gives nothing. */
function belowThousand(n: number): string {
  if (n === 0) return "";
  if (n < 20) return ONES[n];
  if (n < 100) return TENS[Math.floor(n / 10)] + (n % 10 ? `-${ONES[n % 10]}` : "");
  const rest = n % 100;
  return `${ONES[Math.floor(n / 100)]} hundred${rest ? ` ${belowThousand(rest)}` : ""}`;
}

function wholeWords(whole: number): string {
  for (const [value, word] of SCALES) {
    if (whole >= value) {
      const rest = whole % value;
      return `${wholeWords(Math.floor(whole / value))} ${word} ${rest ? wholeWords(rest) : ""}`.trim();
    }
  }
  return belowThousand(whole);
}

/**
 * The amount's absolute value rounded to the currency's minor unit, in words
 * with the first letter upper-cased: with two decimals the cents follow as a
 * fraction of 100; a currency without decimals ends at its whole units, so the
 * words say what the amount box shows. An amount that is not finite has no
 * words (empty text).
 */
export function amountInWords(amount: number, decimals = 2): string {
  // Rounding the decimal the user typed: 1.005 is 100.49999… cents in binary,
  // which would otherwise lose the cent a person expects.
  const units = Math.round(Number((Math.abs(amount) * (decimals === 0 ? 1 : 100)).toPrecision(15)));
  if (!Number.isFinite(units)) return "";
  const whole = decimals === 0 ? units : Math.floor(units / 100);
  const fraction = decimals === 0 ? "" : ` and ${String(units % 100).padStart(2, "0")}/100`;
  const words = `${wholeWords(whole) || "zero"}${fraction}`;
  return words.charAt(0).toUpperCase() + words.slice(1);
}

/** Every word with a capital first letter, as the check face shows the amount: "Forty-Two And 00/100". */
export function capitalizeWords(text: string): string {
  return text.replace(/(^|\s)(\S)/g, (_match, space: string, letter: string) => space + letter.toUpperCase());
}
