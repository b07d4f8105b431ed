// The shared facilities every page builds on: navigation, the confirm dialog
// and busy overlay, money in the display currency, dates, the record tables,
// the page's copy of the records and the backend facade. Pages import from
// here rather than from the modules behind it.
export { api, callBackend, hasBackend } from "../backend/facade";
export { hostRuntime } from "../backend/host";
export { escapeHtml, isolate } from "../logic/html";
export { CURRENCIES } from "../logic/money";
export { numberText, percentText, typedDecimals } from "../logic/local-numbers";
export { monthlyEquivalent, recurrenceInfo } from "../logic/recurrence";
export {
  daysUntilDay,
  daysUntilDue,
  daysUntilYearDate,
  MONTH_NAMES,
  MONTH_SHORT_NAMES,
  ordinal,
  quarterMonths,
  WEEKDAY_NAMES,
} from "../logic/dates";
export { cardMonthlyPayment, estimatedCardMinimum, loanLeftToPay, loanMonthlyPayment, loanRemainingPayments } from "../logic/debts";
export { confirmAction, confirmDelete, confirmPermanentDelete, hideDialog, onEscape, showDialog, withLoadingOverlay } from "./dialogs";
export { byId, maybeById, setIsolatedText } from "./dom";
export { attachExportButton, deliverFile, downloadBase64, fileHandling, type ExportedFile } from "./file-delivery";
export { onFindKey } from "./global-events";
export { failureReason, showChangeDetail, showNotice } from "./notice";
export { keepingRowFocus, noteRowSpot, returnToRowSpot } from "./focus-return";
export {
  currencySymbol,
  currentCurrency,
  formatMoney,
  formatMoneyWhole,
  amountFieldText,
  rateFieldText,
  localDecimals,
  paintCurrencySymbol,
  parseAmount,
  readTypedAmount,
  setDisplayCurrency,
} from "./money-display";
export { applyToolVisibility, currentPage, navigateTo, redrawForNewCurrency, redrawPage } from "./navigation";
export { pageModule, placeDialogs, type PageModule, type PageName } from "./pages";
export { pageFontFaces, printInFrame, type PrintJob } from "./print-frame";
export { state } from "./state";
export { onTableSortChange, renderRecordTable, sortRecords } from "./tables";
