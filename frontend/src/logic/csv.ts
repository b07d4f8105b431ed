// Spreadsheet files (RFC 4180): comma-separated cells, CRLF line ends, a
// header row, and UTF-8 text with a byte-order mark so spreadsheet programs
// that guess the encoding read accents and currency signs right.

/** A money amount, written with two decimals (more only when it has them). */
export interface Amount {
  amount: number;
}

export type Cell = string | number | boolean | Amount;

export interface Table {
  header: string[];
  rows: Cell[][];
}

// Spreadsheet programs run a cell that begins with one of these as a
// formula; a leading apostrophe makes them show it as text instead.
const FORMULA_START = /^[=+\-@\t\r]/;

/** A number as plain decimal digits with a point: no grouping, no exponent. */
export function plainNumber(value: number): string {
  if (!Number.isFinite(value)) return "";
  const text = Number.isInteger(value) ? String(value) : String(Number(value.toFixed(6)));
  return text === "-0" ? "0" : text;
}

export function plainAmount(value: number): string {
  if (!Number.isFinite(value)) return "";
  const cents = value.toFixed(2);
  const exact = Math.abs(Number(cents) - value) < 1e-9;
  const text = exact ? cents : plainNumber(value);
  return text === "-0.00" ? "0.00" : text;
}

function cellText(cell: Cell): string {
  if (typeof cell === "number") return plainNumber(cell);
  if (typeof cell === "boolean") return cell ? "yes" : "no";
  if (typeof cell === "object") return plainAmount(cell.amount);
  return FORMULA_START.test(cell) ? `'${cell}` : cell;
}

function quoted(text: string): string {
  return /[",\r\n]/.test(text) ? `"${text.replace(/"/g, '""')}"` : text;
}

function line(cells: Cell[]): string {
  return cells.map((cell) => quoted(cellText(cell))).join(",");
}

/** The whole file's text; header cells are written as they stand. */
export function csvText(table: Table): string {
  const header = table.header.map(quoted).join(",");
  return "\uFEFF" + [header, ...table.rows.map(line)].map((row) => row + "\r\n").join("");
}
