// The loan dialog: a standard loan or a buy-now-pay-later plan, each with
// its own fields behind the type switch; adding, editing and saving through
// the backend once every check of the chosen type passes.
import { api, byId, currentCurrency } from "../../shell";
import { applyRecordChange, blankWhenZero, clearFields, RecordDialog, setField } from "../../records";
import { checkLoanForm, type LoanFormField, type LoanFormText } from "../../logic/debt-forms";
import type { Loan, LoanType } from "../../types";

const ERROR_IDS: Record<LoanFormField, string> = {
  name: "loan-err-name",
  dueDay: "loan-err-due-day",
  balance: "loan-err-balance",
  payment: "loan-err-payment",
  bnplPayment: "loan-err-bnpl-payment",
  bnplTotal: "loan-err-bnpl-total",
};

const TYPE_PARTS: Record<LoanType, { buttonId: string; fieldsId: string }> = {
  standard: { buttonId: "loan-type-standard", fieldsId: "loan-standard-fields" },
  bnpl: { buttonId: "loan-type-bnpl", fieldsId: "loan-bnpl-fields" },
};

const TEXT_FIELDS = [
  "loan-name", "loan-due-day", "loan-balance", "loan-apr", "loan-min-payment",
  "loan-payment-amount", "loan-total-installments", "loan-installments-paid",
];

const DEFAULT_FREQUENCY = "biweekly";

const dialog = new RecordDialog({
  prefix: "loan",
  titles: { add: "Add Loan", edit: "Edit Loan" },
  submitLabels: { add: "Add Loan", edit: "Save Changes" },
  errorIds: Object.values(ERROR_IDS),
  save: saveLoan,
});

let chosenType: LoanType = "standard";

/** Marks the type's button and shows only that type's fields. */
function chooseType(type: LoanType): void {
  chosenType = type;
  for (const [partType, { buttonId, fieldsId }] of Object.entries(TYPE_PARTS) as Array<[LoanType, (typeof TYPE_PARTS)[LoanType]]>) {
    const chosen = partType === type;
    const button = byId(buttonId);
    button.classList.toggle("active", chosen);
    button.setAttribute("aria-pressed", String(chosen));
    byId(fieldsId).hidden = !chosen;
  }
}

const value = (id: string): string => byId<HTMLInputElement | HTMLSelectElement>(id).value;

function readForm(): LoanFormText {
  return {
    loanType: chosenType,
    name: value("loan-name"),
    dueDay: value("loan-due-day"),
    balance: value("loan-balance"),
    apr: value("loan-apr"),
    minPayment: value("loan-min-payment"),
    paymentAmount: value("loan-payment-amount"),
    totalInstallments: value("loan-total-installments"),
    installmentsPaid: value("loan-installments-paid"),
    paymentFrequency: value("loan-pay-freq"),
  };
}

/** A stored rhythm the select offers, else bi-weekly. */
function offeredFrequency(frequency: string): string {
  const offered = [...byId<HTMLSelectElement>("loan-pay-freq").options].some((option) => option.value === frequency);
  return offered ? frequency : DEFAULT_FREQUENCY;
}

function fillLoan(loan: Loan): void {
  setField("loan-name", loan.name);
  setField("loan-due-day", blankWhenZero(loan.dueDay));
  if (loan.loanType === "bnpl") {
    setField("loan-payment-amount", blankWhenZero(loan.paymentAmount));
    setField("loan-total-installments", blankWhenZero(loan.totalInstallments));
    setField("loan-installments-paid", loan.installmentsPaid);
    setField("loan-pay-freq", offeredFrequency(loan.paymentFrequency));
  } else {
    setField("loan-balance", blankWhenZero(loan.balance));
    setField("loan-apr", blankWhenZero(loan.apr));
    setField("loan-min-payment", blankWhenZero(loan.minPayment));
  }
}

/** Opens the dialog empty for a new loan, or filled with the loan's values on its type. */
export function openLoanDialog(loan: Loan | null): void {
  dialog.open(loan?.id ?? null, () => {
    clearFields(...TEXT_FIELDS);
    setField("loan-installments-paid", 0);
    setField("loan-pay-freq", DEFAULT_FREQUENCY);
    chooseType(loan?.loanType === "bnpl" ? "bnpl" : "standard");
    if (loan) fillLoan(loan);
  });
}

async function saveLoan(editingId: string | null): Promise<boolean> {
  const checked = checkLoanForm(readForm(), currentCurrency().code);
  if (!checked.ok) {
    for (const [field, message] of Object.entries(checked.errors) as Array<[LoanFormField, string]>) {
      byId(ERROR_IDS[field]).textContent = message;
    }
    dialog.showErrors(Object.keys(checked.errors).map((field) => ERROR_IDS[field as LoanFormField]));
    return false;
  }
  const values = checked.values;
  if (editingId === null) return applyRecordChange("loans", "AddLoan", () => api.loans.add(...values), dialog.reportFailure);
  return applyRecordChange("loans", "UpdateLoan", () => api.loans.update(editingId, ...values), dialog.reportFailure);
}

export function attachLoanDialog(): void {
  dialog.attach();
  for (const [type, { buttonId }] of Object.entries(TYPE_PARTS) as Array<[LoanType, (typeof TYPE_PARTS)[LoanType]]>) {
    byId(buttonId).addEventListener("click", () => chooseType(type));
  }
}
