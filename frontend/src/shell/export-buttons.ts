// The export buttons of the record pages, the dashboard and the check
// register. Each export reads its lists afresh from the backend, so the file
// holds what is stored, not what a page last drew.
import { planCalendar } from "../logic/icalendar";
import { csvText, type Table } from "../logic/csv";
import {
  accountTable,
  cardTable,
  checkTable,
  expenseTable,
  incomeTable,
  loanTable,
  planTable,
} from "../logic/export-tables";
import { api } from "../backend/facade";
import { attachExportButton, type ExportedFile } from "./file-delivery";
import { formatMoney } from "./money-display";
import { onMarkupPlaced, type PageModule } from "./pages";

const CSV_TYPE = "text/csv;charset=utf-8";
const CALENDAR_TYPE = "text/calendar;charset=utf-8";

function spreadsheet(name: string, table: Table): ExportedFile {
  return { name: `${name}.csv`, type: CSV_TYPE, text: csvText(table) };
}

async function planWithDates() {
  return Promise.all([api.plan.current(), api.plan.itemDates()]);
}

const EXPORTS: Record<string, () => Promise<ExportedFile>> = {
  "exp-export-btn": async () => {
    const [expenses, tags] = await Promise.all([api.expenses.list(), api.tags.list()]);
    return spreadsheet("fenrow-expenses", expenseTable(expenses, tags, new Date()));
  },
  "inc-export-btn": async () => spreadsheet("fenrow-income", incomeTable(await api.income.list(), new Date())),
  "acct-export-btn": async () => spreadsheet("fenrow-accounts", accountTable(await api.accounts.list())),
  "cc-export-btn": async () => spreadsheet("fenrow-credit-cards", cardTable(await api.cards.list())),
  "loan-export-btn": async () => spreadsheet("fenrow-loans", loanTable(await api.loans.list())),
  "ck-export-btn": async () => spreadsheet("fenrow-checks", checkTable(await api.checks.list())),
  "dash-export-csv-btn": async () => {
    const [plan, dates] = await planWithDates();
    return spreadsheet("fenrow-plan", planTable(plan, dates));
  },
  "dash-export-ics-btn": async () => {
    const [plan, dates] = await planWithDates();
    return { name: "fenrow-plan.ics", type: CALENDAR_TYPE, text: planCalendar(plan, dates, formatMoney, new Date()) };
  },
};

/** Wires the export buttons a page's markup holds, as each page is placed. */
export const exportButtons: PageModule = {
  attach() {
    onMarkupPlaced((root) => {
      for (const [id, build] of Object.entries(EXPORTS)) {
        if (root.querySelector(`#${id}`)) attachExportButton(id, build);
      }
    });
  },
};
