// The settings page: the payday schedule the plan is built from, the display
// currency, which tools the sidebar offers, whether the plan shows tags,
// and the program's version. Every value is read afresh each time the page
// opens and every change is stored at once.
import { CURRENCIES } from "../../logic/money";
import { ordinal } from "../../logic/dates";
import { FREQUENCY_EXPLANATIONS, checkSchedule, paydayPreview } from "../../logic/payday";
import {
  api,
  applyToolVisibility,
  byId,
  currentCurrency,
  failureReason,
  formatMoney,
  pageModule,
  redrawForNewCurrency,
  setDisplayCurrency,
  showNotice,
  state,
  type PageModule,
} from "../../shell";
import { orFallback } from "../../shell/startup";
import type { PaydaySettings, ToolSettings } from "../../types";
import { attachTagDialog, tagList } from "./tag-dialog";
import dialogMarkup from "./dialogs.html";
import pageMarkup from "./page.html";

const NO_SCHEDULE: PaydaySettings = { frequency: "", day1: 0, day2: 0, anchor: "", adjust: "" };
const SAVED_NOTE_MS = 3000;

/** Each tool switch with the ToolSettings member it stands for, in the order the backend takes them. */
const TOOL_SWITCHES: Array<[keyof ToolSettings, string]> = [
  ["checks", "tool-checks-toggle"],
  ["paydown", "tool-paydown-toggle"],
  ["hourlyRate", "tool-ratecalc-toggle"],
  ["homeAffordability", "tool-homeafford-toggle"],
  ["negotiations", "tool-negotiations-toggle"],
];

const FREQUENCY_GROUPS: Record<string, string> = {
  monthly: "set-monthly-group",
  weekly: "set-weekly-group",
  biweekly: "set-biweekly-group",
  fortnightly: "set-fortnightly-group",
};
const ERROR_LINES = ["set-err-monthly", "set-err-weekly", "set-err-biweekly", "set-err-fortnightly"];

const select = (id: string) => byId<HTMLSelectElement>(id);
const toggle = (id: string) => byId<HTMLInputElement>(id);

/** Fills the day-of-month selects: the placeholder their markup names, then 1st … 31st. */
function fillDayOfMonthChoices(): void {
  for (const id of ["set-day-monthly", "set-day-bw1", "set-day-bw2"]) {
    const element = select(id);
    if (element.options.length > 0) continue;
    element.add(new Option(element.dataset.dayChoices ?? "— Select day —", "0"));
    for (let day = 1; day <= 31; day += 1) element.add(new Option(ordinal(day), String(day)));
  }
}

function fillCurrencyChoices(): void {
  const element = select("set-currency");
  if (element.options.length > 0) return;
  for (const currency of CURRENCIES) element.add(new Option(currency.label, currency.code));
}

/** Selects the value when the select offers it, else its first choice. */
function choose(element: HTMLSelectElement, value: string | number): void {
  const wanted = String(value);
  element.value = [...element.options].some((option) => option.value === wanted) ? wanted : element.options[0]?.value ?? "";
}

function showFrequencyGroup(frequency: string): void {
  for (const [groupFrequency, groupId] of Object.entries(FREQUENCY_GROUPS)) {
    byId(groupId).hidden = groupFrequency !== frequency;
  }
  byId("set-adjust-group").hidden = frequency === "";
  byId("set-frequency-hint").textContent = FREQUENCY_EXPLANATIONS[frequency] ?? "";
}

/** The schedule as the form now stands, checked. */
function formSchedule(): ReturnType<typeof checkSchedule> {
  const dayOf = (id: string) => Number.parseInt(select(id).value, 10) || 0;
  return checkSchedule(select("set-frequency").value, {
    monthly: dayOf("set-day-monthly"),
    weekly: dayOf("set-day-weekly"),
    first: dayOf("set-day-bw1"),
    second: dayOf("set-day-bw2"),
    anchor: byId<HTMLInputElement>("set-anchor").value,
    beforeWeekend: toggle("set-adjust").checked,
  });
}

let previewCount = 0;

/** Shows the next three paydays of the schedule being edited; only the newest answer is painted. */
async function refreshPreview(): Promise<void> {
  const previewNumber = ++previewCount;
  const line = byId("set-preview");
  const outcome = formSchedule();
  let paydays: string[] | null = null;
  if ("payday" in outcome) {
    paydays = await api.settings.previewPaySchedule(outcome.payday).catch((error: unknown) => {
      console.warn("PreviewPaySchedule:", error);
      return null;
    });
  }
  if (previewNumber !== previewCount) return;
  line.hidden = select("set-frequency").value === "";
  line.textContent = paydayPreview(paydays);
}

let savedNoteTimer: ReturnType<typeof setTimeout> | undefined;

function hideSavedNote(): void {
  clearTimeout(savedNoteTimer);
  byId("set-saved").hidden = true;
}

function showSavedNote(): void {
  hideSavedNote();
  byId("set-saved").hidden = false;
  savedNoteTimer = setTimeout(hideSavedNote, SAVED_NOTE_MS);
}

function showSchedule(payday: PaydaySettings): void {
  choose(select("set-frequency"), payday.frequency);
  const frequency = select("set-frequency").value;
  showFrequencyGroup(frequency);
  for (const id of ERROR_LINES) byId(id).hidden = true;
  choose(select("set-day-monthly"), frequency === "monthly" ? payday.day1 : 0);
  choose(select("set-day-weekly"), frequency === "weekly" ? payday.day1 : 0);
  choose(select("set-day-bw1"), frequency === "biweekly" ? payday.day1 : 0);
  choose(select("set-day-bw2"), frequency === "biweekly" ? payday.day2 : 0);
  byId<HTMLInputElement>("set-anchor").value = frequency === "fortnightly" ? payday.anchor ?? "" : "";
  toggle("set-adjust").checked = payday.adjust === "before-weekend";
  hideSavedNote();
  void refreshPreview();
}

async function saveSchedule(): Promise<void> {
  for (const id of ERROR_LINES) byId(id).hidden = true;
  hideSavedNote();
  const outcome = formSchedule();
  if ("problem" in outcome) {
    if (outcome.problem) byId(`set-err-${outcome.problem}`).hidden = false;
    return;
  }
  const wanted = outcome.payday;
  const button = byId<HTMLButtonElement>("set-save-btn");
  button.disabled = true;
  try {
    const stored = await api.settings.savePaySchedule(wanted);
    // The answer is what the store now holds: only a schedule that stuck counts as saved.
    const stuck = (["frequency", "day1", "day2", "anchor", "adjust"] as const).every((key) => stored[key] === wanted[key]);
    if (stuck) showSavedNote();
    else showNotice("Couldn't save the pay schedule: it was not stored");
  } catch (error) {
    console.warn("SavePaySchedule:", error);
    showNotice(`Couldn't save the pay schedule: ${failureReason(error)}`);
  } finally {
    button.disabled = false;
  }
}

function showToolSwitches(tools: ToolSettings): void {
  for (const [member, id] of TOOL_SWITCHES) toggle(id).checked = tools[member] === true;
}

function toolSwitchState(): ToolSettings {
  const tools = {} as ToolSettings;
  for (const [member, id] of TOOL_SWITCHES) tools[member] = toggle(id).checked;
  return tools;
}

let toolSaveCount = 0;

/**
 * Stores all five switches after one of them changed, then paints what the
 * store now holds. When the call fails, the changed switch flips back, so
 * the switches never claim a state that was not stored.
 */
async function saveToolSwitches(changed: HTMLInputElement): Promise<void> {
  const wanted = toolSwitchState();
  const saveNumber = ++toolSaveCount;
  let stored: ToolSettings;
  try {
    stored = await api.settings.saveTools(wanted.checks, wanted.paydown, wanted.hourlyRate, wanted.homeAffordability, wanted.negotiations);
  } catch (error) {
    console.warn("SaveToolSettings:", error);
    if (saveNumber === toolSaveCount) changed.checked = !changed.checked;
    showNotice(`Couldn't change the tools: ${failureReason(error)}`);
    return;
  }
  // Quick successive clicks: only the newest answer is painted.
  if (saveNumber !== toolSaveCount) return;
  showToolSwitches(stored);
  applyToolVisibility(stored);
}

function showCurrencyExample(): void {
  byId("set-currency-example").textContent = `e.g. ${formatMoney(1234.56)}`;
}

async function changeCurrency(): Promise<void> {
  const element = select("set-currency");
  const code = await api.settings.setCurrency(element.value).catch((error: unknown) => {
    console.warn("SetCurrency:", error);
    showNotice(`Couldn't change the currency: ${failureReason(error)}`);
    return null;
  });
  if (code !== null) {
    setDisplayCurrency(code);
    redrawForNewCurrency();
  }
  choose(element, currentCurrency().code);
  showCurrencyExample();
}

async function changeTagVisibility(): Promise<void> {
  const element = toggle("tags-visibility-toggle");
  const shown = await api.settings.setTagVisibility(element.checked).catch((error: unknown) => {
    console.warn("SetTagVisibility:", error);
    showNotice(`Couldn't change where tags show: ${failureReason(error)}`);
    return state.showTags;
  });
  state.showTags = shown === true;
  element.checked = state.showTags;
  pageModule("dashboard")?.redraw?.();
}

async function loadPage(): Promise<void> {
  fillDayOfMonthChoices();
  fillCurrencyChoices();
  const [payday, tools, currency, version, tags, showTags] = await Promise.all([
    orFallback("GetPaydaySettings", api.settings.payday(), NO_SCHEDULE),
    orFallback("GetToolSettings", api.settings.tools(), undefined),
    orFallback("GetCurrency", api.settings.currency(), undefined),
    orFallback("GetVersion", api.host.version(), undefined),
    orFallback("GetTags", api.tags.list(), state.tags),
    orFallback("GetTagVisibility", api.settings.tagVisibility(), state.showTags),
  ]);
  showSchedule(payday ?? NO_SCHEDULE);
  if (tools) showToolSwitches(tools);
  if (currency !== undefined) choose(select("set-currency"), currency);
  showCurrencyExample();
  if (version !== undefined) byId("about-version").textContent = `v${version}`;
  state.tags = Array.isArray(tags) ? tags : [];
  tagList.redraw();
  state.showTags = showTags === true;
  toggle("tags-visibility-toggle").checked = state.showTags;
}

export const settingsPage: PageModule = {
  markup: { page: pageMarkup, dialogs: dialogMarkup },
  attach() {
    attachTagDialog();
    select("set-frequency").addEventListener("change", () => {
      showFrequencyGroup(select("set-frequency").value);
      hideSavedNote();
    });
    // Every schedule control redraws the preview as the user edits it.
    for (const id of ["set-frequency", "set-day-monthly", "set-day-weekly", "set-day-bw1", "set-day-bw2", "set-anchor", "set-adjust"]) {
      byId(id).addEventListener("change", () => void refreshPreview());
    }
    byId("set-anchor").addEventListener("input", () => void refreshPreview());
    byId("set-save-btn").addEventListener("click", () => void saveSchedule());
    for (const [, id] of TOOL_SWITCHES) {
      const element = toggle(id);
      element.addEventListener("change", () => void saveToolSwitches(element));
    }
    select("set-currency").addEventListener("change", () => void changeCurrency());
    toggle("tags-visibility-toggle").addEventListener("change", () => void changeTagVisibility());
  },
  show: loadPage,
};
