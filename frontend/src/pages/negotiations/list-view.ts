// The list of collectors: the four figures, the deadlines coming up, the
// search, person filter and "Show finished" switch, the table, and what the
// page says when the table is empty.
import { byId, formatMoney, percentText, typedDecimals } from "../../shell";
import type { Negotiation } from "../../types";
import { el, fill, stacked } from "./dom";
import {
  aboutText,
  claimedBasis,
  deadlineLabel,
  dueText,
  emptyState,
  isFinished,
  lastContact,
  latestOffer,
  listStats,
  nextDeadline,
  OFFER_STATUS_LABELS,
  offerPercent,
  passesPersonFilter,
  personFilterOptions,
  personName,
  relativeText,
  shortDate,
  statusLabel,
  tableRecords,
  upcomingDeadlines,
  type UpcomingDeadline,
} from "./figures";
import { neg } from "./state";

export interface ListActions {
  open(id: string): void;
  markDeadlineDone(record: Negotiation, entryId: string): void;
}

function drawPersonFilter(): void {
  const select = byId<HTMLSelectElement>("neg-person-filter");
  const options = personFilterOptions(neg.list);
  if (!options.some((option) => option.value === neg.personFilter)) neg.personFilter = "all";
  fill(select, ...options.map((option) => el("option", { value: option.value }, option.label)));
  select.value = neg.personFilter;
  select.hidden = options.length === 0;
}

function drawStats(filtered: Negotiation[], now: Date): void {
  const stats = listStats(filtered);
  byId("neg-stat-open").textContent = String(stats.openCount);
  byId("neg-stat-open-sub").textContent = stats.openLine;
  byId("neg-stat-claimed").textContent = formatMoney(stats.claimed);
  byId("neg-stat-offers").textContent = String(stats.offersToAnswer);
  const next = byId("neg-stat-next");
  const nextSub = byId("neg-stat-next-sub");
  next.className = "stat-value";
  if (stats.next) {
    const due = dueText(stats.next.entry.deadline, now);
    next.textContent = shortDate(stats.next.entry.deadline, now);
    if (due.className) next.classList.add(due.className);
    fill(nextSub, `${due.text} · `, el("bdi", {}, stats.next.record.collector));
  } else {
    next.textContent = "None";
    nextSub.textContent = "nothing coming up";
  }
}

function deadlineRow({ entry, record }: UpcomingDeadline, now: Date, actions: ListActions): HTMLTableRowElement {
  const due = dueText(entry.deadline, now);
  const about = aboutText(record, entry.accountId);
  const done = el("button", { type: "button", class: "row-action neg-done-btn", title: "Mark this deadline as handled" }, "Done");
  done.addEventListener("click", (event) => {
    event.stopPropagation();
    done.disabled = true;
    actions.markDeadlineDone(record, entry.id);
  });
  const row = el(
    "tr",
    { class: "neg-click-row", "data-record-id": entry.id },
    el("td", "neg-cell-due", ...stacked(shortDate(entry.deadline, now), due.text, due.className)),
    el("td", "neg-cell-what", deadlineLabel(entry, formatMoney)),
    el(
      "td",
      "",
      ...stacked(
        el("button", { type: "button", class: "neg-row-open", "data-control": "open" }, record.collector),
        `for ${personName(record)}${about ? ` · ${about}` : ""}`,
      ),
    ),
    el("td", "cell-actions", done),
  );
  row.addEventListener("click", () => actions.open(record.id));
  return row;
}

function drawDeadlines(open: Negotiation[], now: Date, actions: ListActions): void {
  const upcoming = upcomingDeadlines(open);
  byId("neg-deadlines-card").hidden = upcoming.length === 0;
  fill(byId("neg-deadlines").querySelector("tbody")!, ...upcoming.map((item) => deadlineRow(item, now, actions)));
}

const muted = (text: string) => el("span", "neg-muted", text);

function offerCell(record: Negotiation): HTMLTableCellElement {
  const offer = latestOffer(record);
  if (!offer) return el("td", "", muted("None yet"));
  const percent = offerPercent(offer.offerAmount, claimedBasis(record, offer.accountId));
  const parts = [
    offer.direction === "us" ? "from us" : "from them",
    (OFFER_STATUS_LABELS[offer.offerStatus] ?? offer.offerStatus).toLowerCase(),
    percent === null ? "" : percentText(percent, typedDecimals(percent)),
  ];
  return el("td", "cell-money", ...stacked(formatMoney(offer.offerAmount), parts.filter(Boolean).join(" · ")));
}

function collectorRow(record: Negotiation, now: Date, actions: ListActions): HTMLTableRowElement {
  const accountsLine = [record.accounts.length > 1 ? `${record.accounts.length} accounts` : "", record.originalCreditor].filter(Boolean).join(" · ");
  const next = nextDeadline(record);
  const due = next ? dueText(next.deadline, now) : null;
  const contact = lastContact(record);
  const finished = isFinished(record);
  const openButton = el("button", { type: "button", class: "neg-row-open", "data-control": "open" }, record.collector);
  const row = el(
    "tr",
    { class: `neg-click-row${finished ? " neg-finished" : ""}`, "data-record-id": record.id },
    el("td", "neg-cell-collector", el("span", "neg-main", openButton), accountsLine ? el("span", "neg-sub", accountsLine) : null),
    el("td", "", record.person ? record.person : muted("Not entered")),
    el("td", "cell-money", record.claimed > 0 ? formatMoney(record.claimed) : muted("Not entered")),
    offerCell(record),
    el("td", "neg-cell-due", ...(next && due ? stacked(shortDate(next.deadline, now), due.text, due.className) : [muted("None")])),
    el("td", "", ...(contact ? stacked(shortDate(contact.date, now), relativeText(contact.date, now)) : [muted("None yet")])),
    el("td", "", el("span", `badge ${finished ? "badge-dow" : "badge-monthly"}`, statusLabel(record.status))),
  );
  row.addEventListener("click", () => actions.open(record.id));
  return row;
}

function drawTable(rows: Negotiation[], now: Date, actions: ListActions): void {
  byId("neg-table-wrap").hidden = rows.length === 0;
  fill(byId("neg-table").querySelector("tbody")!, ...rows.map((record) => collectorRow(record, now, actions)));
  const empty = emptyState(neg.list, listFilter(), rows.length);
  byId("neg-empty").hidden = !empty;
  if (!empty) return;
  byId("neg-empty-title").textContent = empty.title;
  byId("neg-empty-text").textContent = empty.text;
  byId("neg-empty-add").hidden = !empty.offerAdd;
}

function listFilter() {
  return { person: neg.personFilter, search: neg.search, showFinished: neg.showFinished };
}

/** Draws the whole list view from the collectors in memory. */
export function drawListView(actions: ListActions, now = new Date()): void {
  drawPersonFilter();
  const any = neg.list.length > 0;
  byId("neg-stats").hidden = !any;
  byId("neg-toolbar").hidden = !any;
  const filtered = neg.list.filter((record) => passesPersonFilter(record, neg.personFilter));
  drawStats(filtered, now);
  drawDeadlines(
    filtered.filter((record) => !isFinished(record)),
    now,
    actions,
  );
  drawTable(tableRecords(neg.list, listFilter()), now, actions);
}

/** Wires the search box, the person filter and the switch; each change redraws the list. */
export function attachListControls(redraw: () => void): void {
  const search = byId<HTMLInputElement>("neg-search");
  search.addEventListener("input", () => {
    neg.search = search.value;
    redraw();
  });
  const person = byId<HTMLSelectElement>("neg-person-filter");
  person.addEventListener("change", () => {
    neg.personFilter = person.value;
    redraw();
  });
  const finished = byId<HTMLInputElement>("neg-show-finished");
  finished.addEventListener("change", () => {
    neg.showFinished = finished.checked;
    redraw();
  });
}
