// The dashboard without a plan: the first-run welcome with its three steps
// (payday schedule, income, expenses), the prompt to set a payday schedule,
// or the form that generates the plan.
import { byId, navigateTo, state } from "../../shell";
import { exampleExpenseCount, removeExampleExpenses } from "../../records/example-expenses";
import type { PlanData } from "../../types";
import { countChoices } from "./count-choices";
import { dashboard } from "./plan-state";

interface WelcomeStep {
  title: string;
  description: string;
  done: boolean;
  button: string;
  run(): void;
  /** A sentence after the description and a second action, when the step has them. */
  note?: string;
  second?: { button: string; run(): void };
}

/** The income page's add button is pressed once the page has drawn. */
const ADD_INCOME_DELAY_MS = 150;

function welcomeSteps(scheduleSet: boolean, hasIncome: boolean): WelcomeStep[] {
  return [
    {
      title: "Set your payday schedule",
      description:
        "Tell Fenrow when you get paid — monthly, weekly, every two weeks (e.g. every other Friday) or twice a month (e.g. the 1st and 15th) — so it can organize every bill around your actual paycheck.",
      done: scheduleSet,
      button: "Go to Settings",
      run: () => navigateTo("settings"),
    },
    {
      title: "Add your income",
      description:
        "Add your salary, side income, or any regular earnings. Each paycheck keeps its own schedule, so a second earner paid on other days lands on their real paydays.",
      done: hasIncome,
      button: "Add Income",
      run: () => {
        void navigateTo("income").then(() => setTimeout(() => document.getElementById("inc-btn-add")?.click(), ADD_INCOME_DELAY_MS));
      },
    },
    expensesStep(),
  ];
}

/** The expenses step says what is there: the starter examples, the user's own expenses, or none yet. */
function expensesStep(): WelcomeStep {
  const step = { title: "Review your expenses", done: false, run: () => void navigateTo("expenses") };
  if (exampleExpenseCount() > 0) {
    return {
      ...step,
      description: "We've added some common expenses to get you started. Review them and add anything that's missing.",
      button: "Review Expenses",
      ...exampleNote(),
    };
  }
  if (state.expenses.length > 0) {
    return { ...step, description: "Check that every regular bill is listed with its amount and due day, and add anything that's missing.", button: "Review Expenses" };
  }
  return {
    ...step,
    title: "Add your expenses",
    description: "Add the bills you pay regularly — rent, utilities, insurance, subscriptions — so each lands in the pay period it falls in.",
    button: "Add Expenses",
  };
}

/** While starter examples are left, the expenses step says so and offers to remove them. */
function exampleNote(): Pick<WelcomeStep, "note" | "second"> {
  const count = exampleExpenseCount();
  if (count === 0) return {};
  return {
    note: `The ${count} ${count === 1 ? "expense" : "expenses"} listed now ${count === 1 ? "is an example" : "are examples"}: your plan counts them until you change or remove them.`,
    second: { button: "Remove the example expenses", run: removeExampleExpenses },
  };
}

function element<K extends keyof HTMLElementTagNameMap>(tag: K, className: string, text?: string): HTMLElementTagNameMap[K] {
  const node = document.createElement(tag);
  node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

function stepItem(step: WelcomeStep, number: number): HTMLLIElement {
  const item = element("li", step.done ? "welcome-step is-done" : "welcome-step");
  const marker = element("span", "welcome-step-marker", step.done ? "✓" : String(number));
  marker.setAttribute("aria-hidden", "true");
  const text = element("div", "welcome-step-text");
  const title = element("h3", "welcome-step-title", step.title);
  if (step.done) title.append(element("span", "visually-hidden", " (done)"));
  text.append(title, element("p", "welcome-step-desc", step.description));
  if (step.note) text.append(element("p", "welcome-step-desc welcome-step-note", step.note));
  item.append(marker, text);
  if (!step.done) {
    const actions = element("div", "welcome-step-actions");
    const button = element("button", "btn btn-primary btn-sm welcome-step-btn", `${step.button} →`);
    button.type = "button";
    button.addEventListener("click", step.run);
    actions.append(button);
    if (step.second) {
      const second = element("button", "btn btn-secondary btn-sm welcome-step-btn", step.second.button);
      second.type = "button";
      second.addEventListener("click", step.second.run);
      actions.append(second);
    }
    item.append(actions);
  }
  return item;
}

function welcomePanel(scheduleSet: boolean, hasIncome: boolean): HTMLElement {
  const panel = element("div", "welcome-panel");
  const logo = element("img", "welcome-logo");
  logo.src = "assets/logo.svg";
  logo.alt = "";
  const steps = element("ol", "welcome-steps");
  welcomeSteps(scheduleSet, hasIncome).forEach((step, index) => steps.append(stepItem(step, index + 1)));
  panel.append(
    logo,
    element("h2", "welcome-title", "Welcome to Fenrow!"),
    element("p", "welcome-text", "Your paycheck-first financial planner. Complete these steps to generate your first plan."),
    steps,
  );
  return panel;
}

/** Fills a count choice with the choices of the payday frequency, the default selected. */
export function fillCountChoice(select: HTMLSelectElement, selected: number): void {
  const { choices } = countChoices(dashboard.frequency);
  select.replaceChildren(
    ...choices.map((choice) => {
      const option = new Option(choice.label, String(choice.value));
      option.selected = choice.value === selected;
      return option;
    }),
  );
}

/** Draws the no-plan area: the welcome until a schedule and an income exist, then the prompt or the form. */
export function drawNoPlan(plan: PlanData | null): void {
  byId("dash-no-plan").hidden = false;
  const scheduleSet = dashboard.frequency !== "";
  const hasIncome = state.income.some((income) => income.active);
  const welcome = byId("dash-welcome");
  const empty = byId("dash-empty");
  if (!scheduleSet || !hasIncome) {
    byId("dash-needs-settings").hidden = true;
    byId("dash-gen-form").hidden = true;
    empty.hidden = true;
    welcome.replaceChildren(welcomePanel(scheduleSet, hasIncome));
    return;
  }
  welcome.replaceChildren();
  empty.hidden = false;
  const needsSettings = plan?.needsSettings === true;
  byId("dash-needs-settings").hidden = !needsSettings;
  byId("dash-gen-form").hidden = needsSettings;
}
