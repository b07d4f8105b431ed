// Marks that older versions of the page kept in local storage: item ids
// switched off, periods changed by hand, and the dismissed statement alert.
// Read once at start, handed to the backend, then removed.

export const LEGACY_KEYS = {
  disabledIds: "fenrow:tempDisabled",
  modifiedPeriods: "fenrow:modifiedPeriods",
  statementDismissed: "fenrow:stmtAlertDismissed",
} as const;

export interface LegacyMarks {
  ids: string[];
  periodIdxs: number[];
  statementDismissed: string;
}

function jsonList(text: string | null): unknown[] {
  if (!text) return [];
  try {
    const value: unknown = JSON.parse(text);
    return Array.isArray(value) ? value : [];
  } catch {
    // A value that does not read counts as nothing stored.
    return [];
  }
}

/** The three marks as stored; a missing or unreadable value counts as empty. */
export function parseLegacyMarks(read: (key: string) => string | null): LegacyMarks {
  return {
    ids: jsonList(read(LEGACY_KEYS.disabledIds)).filter((id): id is string => typeof id === "string" && id !== ""),
    periodIdxs: jsonList(read(LEGACY_KEYS.modifiedPeriods)).filter((index): index is number => Number.isInteger(index) && (index as number) >= 0),
    statementDismissed: read(LEGACY_KEYS.statementDismissed) ?? "",
  };
}

export function hasLegacyMarks(marks: LegacyMarks): boolean {
  return marks.ids.length > 0 || marks.periodIdxs.length > 0 || marks.statementDismissed !== "";
}
