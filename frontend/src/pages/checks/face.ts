// The live check face: every element's content from the form and the
// settings, and the layout (visibility, place, font size) applied to it.
import { amountInWords, capitalizeWords } from "../../logic/amount-words";
import { accountAddressLines, checkAmountProblem, fillLinePath, micrLine } from "../../logic/check-face";
import { byId, currentCurrency, formatMoney, parseAmount } from "../../shell";
import { checkState, FACE_ELEMENTS } from "./elements";

const SVG_NS = "http://www.w3.org/2000/svg";

const fieldValue = (id: string) => byId<HTMLInputElement | HTMLTextAreaElement>(id).value;

function setText(id: string, text: string): void {
  byId(id).textContent = text;
}

/** The words, then a wavy line filling the rest of the element's width. */
function drawWords(amount: number): void {
  const element = byId("ck-words-el");
  element.replaceChildren();
  if (!(amount > 0)) return;
  const words = document.createElement("span");
  words.className = "ck-words-text";
  words.textContent = capitalizeWords(amountInWords(amount, currentCurrency().decimals));
  const line = document.createElementNS(SVG_NS, "svg");
  line.setAttribute("class", "ck-fill-line");
  line.setAttribute("height", "8");
  line.setAttribute("aria-hidden", "true");
  const path = document.createElementNS(SVG_NS, "path");
  path.setAttribute("d", fillLinePath());
  line.append(path);
  element.append(words, line);
}

function drawSignature(): void {
  const element = byId("ck-sig-el");
  element.replaceChildren();
  if (!checkState.signature) {
    element.hidden = true;
    return;
  }
  const image = document.createElement("img");
  image.src = checkState.signature;
  image.alt = "Signature";
  element.append(image);
  element.hidden = false;
}

/**
 * The typed amount when it may stand on a check; NaN (drawn as nothing) when
 * it is refused, with the reason shown under the amount field.
 */
export function checkedAmount(): number {
  const amount = parseAmount(fieldValue("ck-amount-input"));
  const problem = checkAmountProblem(amount, currentCurrency().decimals, formatMoney);
  const line = byId("ck-err-amount");
  line.textContent = problem;
  line.hidden = !problem;
  const input = byId("ck-amount-input");
  if (problem) input.setAttribute("aria-invalid", "true");
  else input.removeAttribute("aria-invalid");
  return problem ? Number.NaN : amount;
}

/** Redraws every element's content from the six check fields and the settings. */
export function redrawFace(): void {
  const settings = checkState.settings;
  const amount = checkedAmount();
  const number = fieldValue("ck-number-input");
  setText("ck-acct-name-el", settings.accountName);
  setText(
    "ck-acct-addr-el",
    accountAddressLines(settings.accountAddress, settings.accountCity, settings.accountState, settings.accountZip),
  );
  setText("ck-number-el", number);
  setText("ck-date-el", fieldValue("ck-date-input"));
  setText("ck-payto-el", fieldValue("ck-payto-input"));
  setText("ck-payee-addr-el", fieldValue("ck-payee-addr-input"));
  setText("ck-amount-el", amount > 0 ? formatMoney(amount) : "");
  drawWords(amount);
  setText("ck-bank-el", settings.bankName);
  setText("ck-memo-el", fieldValue("ck-memo-input"));
  setText("ck-micr-el", micrLine(settings.routingNumber, settings.accountNumber, number));
  drawSignature();
}

/** Hides, places and sizes each element as the current layout says. */
export function applyLayoutToFace(): void {
  const { visible, positions, fontSizes } = checkState.layout;
  for (const { id, key } of FACE_ELEMENTS) {
    const element = byId(id);
    // A flag the layout lacks counts as shown.
    element.classList.toggle("ck-off", visible[key] === false);
    const position = positions[id];
    if (position) {
      element.style.top = `${position.top}px`;
      element.style.left = `${position.left}px`;
    }
    const size = fontSizes?.[id];
    if (size) element.style.fontSize = `${size}px`;
  }
}

/** The element's font size as drawn, in whole pixels. */
export function currentFontSize(id: string): number {
  return Math.round(parseFloat(getComputedStyle(byId(id)).fontSize)) || 0;
}

/** Whether the element takes part in the face (shown by the layout and, for the signature, holding an image). */
export function isShownOnFace(id: string): boolean {
  const element = byId(id);
  return !element.classList.contains("ck-off") && !element.hidden;
}
