// The statement alert above the plan: the cards whose statement closes within
// a week, expanded, or collapsed to a clock button once the user dismissed
// exactly these closings. Dismissing stores the closings' signature, so a new
// closing date entering the week expands the alert again.
import { api, byId, formatMoney, ordinal, state } from "../../shell";
import { closesWhen, closingStatements, plural, statementSignature, type ClosingStatement } from "./statement-figures";
import { dashboard, showPlanError } from "./plan-state";

const CLOCK =
  '<svg viewBox="0 0 20 20" aria-hidden="true"><circle cx="10" cy="10" r="7"/><path d="M10 6v4.2l2.6 1.6"/></svg>';

function storeSignature(signature: string): void {
  dashboard.dismissedSignature = signature;
  api.settings.setStatementDismissed(signature).catch((error: unknown) => {
    console.error("SetStatementDismissed:", error);
    showPlanError("Couldn't remember the statement alert's state: the change lasts until the program restarts");
  });
}

function collapsedButton(closing: readonly ClosingStatement[]): HTMLButtonElement {
  const count = closing.length;
  const button = document.createElement("button");
  button.type = "button";
  button.className = "stmt-collapsed";
  button.classList.toggle("is-urgent", closing.some((entry) => entry.days === 0));
  const tooltip = `${count} statement${plural(count)} closing soon. Click to expand.`;
  button.title = tooltip;
  button.setAttribute("aria-label", tooltip);
  button.innerHTML = `${CLOCK}<span class="stmt-count">${count}</span>`;
  button.addEventListener("click", () => {
    storeSignature("");
    drawStatementAlert();
    byId("dash-stmt-alert").querySelector<HTMLElement>(".stmt-close")?.focus();
  });
  return button;
}

function entry({ card, days }: ClosingStatement): HTMLLIElement {
  const item = document.createElement("li");
  item.className = days === 0 ? "stmt-entry is-urgent" : "stmt-entry";
  const name = document.createElement("span");
  name.className = "stmt-name";
  name.textContent = card.name;
  const when = document.createElement("span");
  when.className = "stmt-when";
  when.textContent = `closes ${closesWhen(days)} · ${ordinal(card.statementDay)}`;
  const balance = document.createElement("span");
  balance.className = "stmt-balance";
  balance.textContent = formatMoney(card.balance);
  item.append(name, when, balance);
  return item;
}

function expandedAlert(closing: readonly ClosingStatement[], signature: string): HTMLElement[] {
  const head = document.createElement("div");
  head.className = "stmt-head";
  const heading = document.createElement("h3");
  heading.className = "stmt-heading";
  heading.innerHTML = CLOCK;
  heading.append(`Statement${plural(closing.length)} closing soon`);
  const close = document.createElement("button");
  close.type = "button";
  close.className = "icon-button stmt-close";
  close.title = "Collapse to an icon";
  close.setAttribute("aria-label", "Collapse to an icon");
  close.innerHTML = '<svg viewBox="0 0 20 20" aria-hidden="true"><path d="M5.5 5.5l9 9M14.5 5.5l-9 9"/></svg>';
  close.addEventListener("click", () => {
    storeSignature(signature);
    drawStatementAlert();
    byId("dash-stmt-alert").querySelector<HTMLElement>(".stmt-collapsed")?.focus();
  });
  head.append(heading, close);
  const list = document.createElement("ul");
  list.className = "stmt-list";
  list.append(...closing.map(entry));
  return [head, list];
}

/** Draws the alert for the cards in memory and today's date. */
export function drawStatementAlert(now: Date = new Date()): void {
  const alert = byId("dash-stmt-alert");
  const closing = closingStatements(state.cards, now);
  alert.hidden = closing.length === 0;
  if (closing.length === 0) {
    alert.replaceChildren();
    return;
  }
  const signature = statementSignature(closing);
  const collapsed = signature === dashboard.dismissedSignature;
  alert.classList.toggle("is-collapsed", collapsed);
  alert.replaceChildren(...(collapsed ? [collapsedButton(closing)] : expandedAlert(closing, signature)));
}
