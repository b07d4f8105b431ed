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

/**
 * A number as the shortest text that reads back as the same number, in plain
 * decimal digits with a point: no grouping and no exponent, which not every
 * spreadsheet reads (1e-7 is written 0.0000001, 1.23456789 as it stands).
 */
export function plainNumber(value: number): string {
  if (!Number.isFinite(value)) return "";
  if (value === 0) return "0";
  // JavaScript's own number text is already the shortest that reads back.
  const shortest = String(value);
  const exponent = /^(-?)(\d)(?:\.(\d+))?e([+-]\d+)$/.exec(shortest);
  return exponent ? withoutExponent(exponent[1], exponent[2] + (exponent[3] ?? ""), Number(exponent[4])) : shortest;
}

/** sign, the significant digits d.ddd and the power of ten of the first, written out in full. */
function withoutExponent(sign: string, digits: string, power: number): string {
  if (power < 0) return `${sign}0.${"0".repeat(-power - 1)}${digits}`;
  const whole = digits.slice(0, power + 1).padEnd(power + 1, "0");
  const fraction = digits.slice(power + 1);
  return sign + whole + (fraction ? `.${fraction}` : "");
}

/** Money with two decimals when that reads back as the stored amount; otherwise every digit it needs. */
export function plainAmount(value: number): string {
  if (!Number.isFinite(value)) return "";
  if (value === 0) return "0.00";
  // toFixed writes an exponent from 1e21 on.
  const cents = Math.abs(value) < 1e21 ? value.toFixed(2) : "";
  return cents && Number(cents) === value ? cents : plainNumber(value);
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
