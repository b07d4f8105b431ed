// The credit card dialog: adding and editing a card, the hint under the
// minimum payment that says what the plan will use, and saving through the
// backend once every check passes.
import { api, byId, currentCurrency, formatMoneyWhole, localDecimals, parseAmount } from "../../shell";
import { applyRecordChange, blankWhenZero, clearFields, RecordDialog, setField } from "../../records";
import { minPaymentHint, minPaymentPlaceholder } from "../../logic/card-figures";
import { checkCardForm, type CardFormField, type CardFormText } from "../../logic/debt-forms";
import type { CreditCard } from "../../types";

const ERROR_IDS: Record<CardFormField, string> = {
  name: "cc-err-name",
  limit: "cc-err-limit",
  minPayment: "cc-err-min",
  dueDay: "cc-err-due-day",
  statementDay: "cc-err-stmt-day",
  annualFeeDay: "cc-err-fee-day",
};

const TEXT_FIELDS = [
  "cc-name", "cc-limit", "cc-balance", "cc-apr", "cc-min-payment",
  "cc-annual-fee", "cc-due-day", "cc-stmt-day", "cc-annual-fee-day",
];

const dialog = new RecordDialog({
  prefix: "cc",
  titles: { add: "Add Credit Card", edit: "Edit Credit Card" },
  submitLabels: { add: "Add Card", edit: "Save Changes" },
  errorIds: Object.values(ERROR_IDS),
  save: saveCard,
});

const value = (id: string): string => byId<HTMLInputElement | HTMLSelectElement>(id).value;

function readForm(): CardFormText {
  return {
    name: value("cc-name"),
    limit: value("cc-limit"),
    balance: value("cc-balance"),
    apr: value("cc-apr"),
    minPayment: value("cc-min-payment"),
    annualFee: value("cc-annual-fee"),
    dueDay: value("cc-due-day"),
    statementDay: value("cc-stmt-day"),
    annualFeeMonth: value("cc-annual-fee-month"),
    annualFeeDay: value("cc-annual-fee-day"),
  };
}

/** Refreshes the minimum payment's placeholder and hint from the typed balance and minimum. */
function refreshMinimumHint(): void {
  const balance = parseAmount(value("cc-balance"));
  byId<HTMLInputElement>("cc-min-payment").placeholder = localDecimals(minPaymentPlaceholder(balance));
  byId("cc-min-hint").textContent = minPaymentHint(balance, parseAmount(value("cc-min-payment")), formatMoneyWhole(25));
}

/** Opens the dialog empty for a new card, or filled with the card's values. */
export function openCardDialog(card: CreditCard | null): void {
  dialog.open(card?.id ?? null, () => {
    clearFields(...TEXT_FIELDS);
    setField("cc-annual-fee-month", card?.annualFeeMonth ?? 0);
    if (card) {
      setField("cc-name", card.name);
      setField("cc-limit", card.limit);
      setField("cc-balance", card.balance);
      setField("cc-apr", blankWhenZero(card.apr));
      setField("cc-min-payment", blankWhenZero(card.minPayment));
      setField("cc-annual-fee", blankWhenZero(card.annualFee));
      setField("cc-annual-fee-day", blankWhenZero(card.annualFeeDay));
      setField("cc-due-day", blankWhenZero(card.dueDay));
      setField("cc-stmt-day", blankWhenZero(card.statementDay));
    }
    refreshMinimumHint();
  });
}

async function saveCard(editingId: string | null): Promise<boolean> {
  const checked = checkCardForm(readForm(), currentCurrency().code);
  if (!checked.ok) {
    for (const [field, message] of Object.entries(checked.errors) as Array<[CardFormField, string]>) {
      byId(ERROR_IDS[field]).textContent = message;
    }
    dialog.showErrors(Object.keys(checked.errors).map((field) => ERROR_IDS[field as CardFormField]));
    return false;
  }
  const values = checked.values;
  if (editingId === null) return applyRecordChange("cards", "AddCreditCard", () => api.cards.add(...values), dialog.reportFailure);
  return applyRecordChange("cards", "UpdateCreditCard", () => api.cards.update(editingId, ...values), dialog.reportFailure);
}

export function attachCardDialog(): void {
  dialog.attach();
  byId("cc-balance").addEventListener("input", refreshMinimumHint);
  byId("cc-min-payment").addEventListener("input", refreshMinimumHint);
}
