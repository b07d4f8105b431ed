// The recurrence vocabulary shared by the record pages (labels, badge classes,
// sort ranks) and the monthly equivalent of a recurring amount.

interface RecurrenceInfo {
  label: string;
  badgeClass: string;
  rank: number;
}

const RECURRENCES: Record<string, RecurrenceInfo> = {
  daily: { label: "Daily", badgeClass: "badge-daily", rank: 0 },
  weekly: { label: "Weekly", badgeClass: "badge-weekly", rank: 1 },
  biweekly: { label: "Bi-weekly", badgeClass: "badge-biweekly", rank: 2 },
  monthly: { label: "Monthly", badgeClass: "badge-monthly", rank: 3 },
  quarterly: { label: "Quarterly", badgeClass: "badge-quarterly", rank: 4 },
  yearly: { label: "Yearly", badgeClass: "badge-yearly", rank: 5 },
};

/** Label, badge class and sort rank; an unknown recurrence shows its own text and ranks last. */
export function recurrenceInfo(recurrence: string): RecurrenceInfo {
  return Object.prototype.hasOwnProperty.call(RECURRENCES, recurrence)
    ? RECURRENCES[recurrence]
    : { label: recurrence, badgeClass: "badge-monthly", rank: 9 };
}

/** What a recurring amount comes to per month; 0 for a recurrence without a rhythm. */
export function monthlyEquivalent(amount: number, recurrence: string): number {
  switch (recurrence) {
    case "monthly": return amount;
    case "weekly": return (amount * 52) / 12;
    case "biweekly": return (amount * 26) / 12;
    case "quarterly": return amount / 3;
    case "yearly": return amount / 12;
    case "daily": return (amount * 365) / 12;
    default: return 0;
  }
}
