// The twelve elements of the check face in their fixed order (the layout
// list, the toggles and printing all follow it), and the page's own copy of
// what the backend stores for the check writer.
import type { Check, CheckLayout, CheckSettings, CheckVisibilityKey } from "../../types";

export interface FaceElement {
  id: string;
  key: CheckVisibilityKey;
  label: string;
  /** The signature has no size control: its image is scaled to fit instead. */
  sized: boolean;
}

export const FACE_ELEMENTS: readonly FaceElement[] = [
  { id: "ck-acct-name-el", key: "acctName", label: "Account Name", sized: true },
  { id: "ck-acct-addr-el", key: "acctAddr", label: "Account Address", sized: true },
  { id: "ck-number-el", key: "checkNumber", label: "Check Number", sized: true },
  { id: "ck-date-el", key: "date", label: "Date", sized: true },
  { id: "ck-payto-el", key: "payTo", label: "Pay To", sized: true },
  { id: "ck-payee-addr-el", key: "payeeAddr", label: "Payee Address", sized: true },
  { id: "ck-amount-el", key: "amount", label: "Amount ($)", sized: true },
  { id: "ck-words-el", key: "words", label: "Amount in Words", sized: true },
  { id: "ck-bank-el", key: "bankName", label: "Bank Name", sized: true },
  { id: "ck-memo-el", key: "memo", label: "Memo", sized: true },
  { id: "ck-micr-el", key: "micr", label: "MICR Line", sized: true },
  { id: "ck-sig-el", key: "sig", label: "Signature", sized: false },
];

export const FACE_WIDTH = 1169;
/**
 * The face is as tall as 3.5 inch check stock prints (a face pixel prints as
 * 1/144 inch), so the MICR line's place in the stock's bottom band lies on it.
 */
export const FACE_HEIGHT = 504;

export const EMPTY_SETTINGS: CheckSettings = {
  accountName: "",
  accountAddress: "",
  accountCity: "",
  accountState: "",
  accountZip: "",
  bankName: "",
  routingNumber: "",
  accountNumber: "",
  nextNumber: 1001,
};

/** What the page holds while it is open. */
export const checkState = {
  settings: { ...EMPTY_SETTINGS } as CheckSettings,
  /** The signature as a data URL; empty when there is none. */
  signature: "",
  layout: { visible: {}, positions: {}, fontSizes: {}, printOffset: { xMm: 0, yMm: 0 } } as CheckLayout,
  checks: [] as Check[],
  /** The id of the check being edited, or null. */
  editingId: null as string | null,
};

/** The number the next new check proposes (1001 when the stored one is 0). */
export function proposedNumber(): number {
  return checkState.settings.nextNumber || 1001;
}
