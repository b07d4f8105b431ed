// What the record pages (expenses, income, accounts, cards, loans) share:
// storing a fresh list and redrawing what depends on it, the add/edit
// dialog, reading its fields, the table cells (status switch, name, money,
// badges, row actions, the inline due day), the name search and the
// statistic cards. Record pages import from here.
//
// The markup these pieces expect (see the expense, income and account pages
// in each page's page.html, styled by styles/records.css): cards in ".stat-grid" >
// ".stat-card" with ".stat-label", ".stat-value" (the id setStat fills) and
// ".stat-sub"; a ".records-head" with the title and ".records-tools" (a
// ".search-box" and the add button); the table inside ".table-scroll"; an
// ".empty-state". A dialog is <dialog id="{prefix}-modal"> holding a <form>
// with "{prefix}-modal-title", "{prefix}-modal-close", "{prefix}-btn-cancel",
// "{prefix}-btn-submit", its fields and its ".field-error" lines.
export { applyRecordChange, onRecordsStored, storeRecords, type RecordKind, type RecordLists } from "./store";
export { RecordDialog, type RecordDialogOptions } from "./dialog";
export { blankWhenZero, clearFields, readAmount, readText, readWholeNumber, setField } from "./fields";
export { actionsCell, badge, cell, dash, editDeleteActions, element, moneyCell, nameCell, span, type RowAction } from "./cells";
export { ACTIVE_TOOLTIP, PAUSED_TOOLTIP, statusCell, statusSwitch } from "./status-switch";
export { attachSearch, filterByName, nameMatches, searchText } from "./search";
export { activeOnly, countPaused, pausedLine, setStat } from "./stats";
export { clampDueDay, dueBadge, quarterlyHint, type DueBadge } from "./due";
export { inlineDayField } from "./inline-day";
export { dueCell, frequencyCell } from "./recurring-cells";
export { tagChip, tagColor } from "./tag-chip";
