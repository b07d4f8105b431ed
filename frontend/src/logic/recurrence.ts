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
  biweekly: { label: "Every two weeks", badgeClass: "badge-biweekly", rank: 2 },
  monthly: { label: "Monthly", badgeClass: "badge-monthly", rank: 3 },
  quarterly: { label: "Quarterly", badgeClass: "badge-quarterly", rank: 4 },
  yearly: { label: "Yearly", badgeClass: "badge-yearly", rank: 5 },
};

/** What each recurrence means for the plan, in the words the record dialogs use. */
export const RECURRENCE_EXPLANATIONS: Record<string, string> = {
  daily: "Every day. The plan counts it once for each day of a pay period.",
  weekly: "Every week on the same weekday. The plan lists each of those days in a pay period: four or five in a month.",
  biweekly: "Every two weeks, e.g. every other Friday. Give the next date so the plan knows which weeks.",
  monthly: "Once a month on the same date.",
  quarterly: "Every three months on the same date.",
  yearly: "Once a year on the same date.",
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
