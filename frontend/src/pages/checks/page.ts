// The check writer: compose a check on its movable layout, print it, and keep the register.
import { api, byId, paintCurrencySymbol, type PageModule } from "../../shell";
import { attachCheckForm, drawHistory, proposeDateAndNumber } from "./check-form";
import { checkState } from "./elements";
import { redrawFace } from "./face";
import { attachLayoutCard, buildLayoutList } from "./layout-card";
import { attachPrinting } from "./printing";
import { reason, showProblem } from "./problems";
import { attachSettingsCard, fillSettingsForm } from "./settings-card";
import pageMarkup from "./page.html";
import dialogMarkup from "./dialogs.html";

const BACKGROUND_URL = "assets/checkbg.png";

/** Loads everything the page shows from the backend, then draws it. */
async function openChecksPage(): Promise<void> {
  let loaded;
  try {
    loaded = await Promise.all([api.checks.settings(), api.checks.layout(), api.checks.list(), api.checks.signature()]);
  } catch (error) {
    showProblem("ck-error", `Couldn't load the check writer: ${reason(error)}`);
    return;
  }
  const [settings, layout, checks, signature] = loaded;
  checkState.settings = settings;
  checkState.signature = signature;
  checkState.layout = layout;
  checkState.checks = Array.isArray(checks) ? checks : [];
  drawHistory();
  if (!checkState.editingId) proposeDateAndNumber();
  fillSettingsForm();
  byId("check-box-preview").style.backgroundImage = `url("${BACKGROUND_URL}")`;
  paintCurrencySymbol(byId("page-checks"));
  buildLayoutList();
  redrawFace();
}

export const checksPage: PageModule = {
  markup: { page: pageMarkup, dialogs: dialogMarkup },
  attach() {
    attachSettingsCard();
    attachLayoutCard();
    attachCheckForm();
    attachPrinting();
  },
  show: openChecksPage,
  redraw: redrawFace,
};
