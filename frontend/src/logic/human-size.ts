// A byte count in the form the database dialog shows: whole bytes below 1 KB,
// kilobytes with one decimal below 1 MB, else megabytes with two decimals.

const KB = 1024;
const MB = 1024 * 1024;

export function humanSize(bytes: number): string {
  if (bytes < KB) return `${bytes} B`;
  if (bytes < MB) return `${(bytes / KB).toFixed(1)} KB`;
  return `${(bytes / MB).toFixed(2)} MB`;
}
