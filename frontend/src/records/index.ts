// What the record pages (expenses, income, accounts, cards, loans) share:
// storing a fresh list and redrawing what depends on it, the add/edit
// dialog, reading its fields, the table cells (status switch, name, money,
// badges, row actions, the inline due day), the name search and the
// statistic cards. Record pages import from here.
export { applyRecordChange, onRecordsStored, storeRecords, type RecordKind, type RecordLists } from "./store";
export { RecordDialog, type RecordDialogOptions } from "./dialog";
export { blankWhenZero, clearFields, readAmount, readText, readWholeNumber, setField } from "./fields";
export { actionsCell, badge, cell, dash, editDeleteActions, moneyCell, nameCell, span, type RowAction } from "./cells";
export { ACTIVE_TOOLTIP, PAUSED_TOOLTIP, statusCell } from "./status-switch";
export { attachSearch, filterByName, nameMatches, searchText } from "./search";
export { activeOnly, countPaused, pausedLine, setStat } from "./stats";
export { clampDueDay, dueBadge, quarterlyHint, type DueBadge } from "./due";
export { inlineDayField } from "./inline-day";
export { dueCell, frequencyCell } from "./recurring-cells";
export { tagChip, tagColor } from "./tag-chip";
