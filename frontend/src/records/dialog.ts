// The add/edit dialog every record page uses: one <dialog> holding a form,
// titled and labelled for adding or editing, with error lines under its
// fields. The page supplies how to fill the form and what saving does; this
// module owns opening, closing, the error lines (marking their fields and
// clearing them once corrected), amounts typed in another format than the
// currency's, the line that says a save failed, and the submit button.
import { byId, failureReason, hideDialog, noteRowSpot, readTypedAmount, returnToRowSpot, showDialog } from "../shell";
import { alertLine, formatLine, markField } from "./field-errors";

/** The ids of one dialog; the defaults follow "{prefix}-modal", "{prefix}-modal-title" and so on. */
export interface RecordDialogOptions {
  /** Page prefix of the ids: "exp", "inc", "acct", "cc", "loan", "tag". */
  prefix: string;
  titles: { add: string; edit: string };
  submitLabels: { add: string; edit: string };
  /** Ids of every error line of the dialog; all are hidden when it opens and before each save. */
  errorIds: readonly string[];
  /** The field that gets the focus when the dialog opens; default "{prefix}-name". */
  focusId?: string;
  /**
   * Saves the form; editingId is null when adding. Returns true when the
   * dialog may close (the record was saved), false to keep it open (an
   * error line is showing, or the save failed and `reportFailure` was given
   * the reason).
   */
  save(editingId: string | null): Promise<boolean> | boolean;
}

const FOCUS_DELAY_MS = 50;
/** Fields typed as amounts (and rates), read in the display currency's format. */
const AMOUNT_FIELDS = 'input[inputmode="decimal"]';

export class RecordDialog {
  private editing: string | null = null;
  private saving = false;

  constructor(private readonly options: RecordDialogOptions) {}

  private id(suffix: string): string {
    return `${this.options.prefix}-${suffix}`;
  }

  /** The id of the record being edited, or null while adding. */
  get editingId(): string | null {
    return this.editing;
  }

  /** Shows why the save failed inside the dialog; hand it to applyRecordChange. */
  readonly reportFailure = (reason: string): void => {
    const line = this.failureLine();
    line.textContent = `Couldn't save: ${reason}`;
    line.hidden = false;
  };

  /** Wires the close and cancel buttons, the form's submit (Enter in a field or the submit button), and error clearing. */
  attach(): void {
    for (const suffix of ["modal-close", "btn-cancel"]) {
      document.getElementById(this.id(suffix))?.addEventListener("click", () => this.close());
    }
    const modal = byId(this.id("modal"));
    // Correcting a field takes its error away at once, not only at the next save.
    for (const type of ["input", "change"]) {
      modal.addEventListener(type, (event) => {
        if (event.target instanceof HTMLElement) this.clearFieldErrors(event.target);
      });
    }
    modal.addEventListener("close", () => returnToRowSpot());
    const form = modal.querySelector("form");
    if (form) {
      form.addEventListener("submit", (event) => {
        event.preventDefault();
        void this.submit();
      });
    } else {
      byId(this.id("btn-submit")).addEventListener("click", () => void this.submit());
    }
  }

  /**
   * Opens the dialog for adding (editingId null) or editing a record. The page
   * fills the form in `fill`, which runs after the titles are set and the
   * errors hidden, before the dialog is shown.
   */
  open(editingId: string | null, fill: () => void): void {
    // The row's button that opened the dialog is redrawn by a save; the focus then goes back to its row.
    noteRowSpot(document.activeElement);
    this.editing = editingId;
    const mode = editingId === null ? "add" : "edit";
    byId(this.id("modal-title")).textContent = this.options.titles[mode];
    byId(this.id("btn-submit")).textContent = this.options.submitLabels[mode];
    this.hideErrors();
    fill();
    showDialog(this.id("modal"));
    const focusId = this.options.focusId ?? this.id("name");
    // At once, so the dialog opens ready for typing; and once more a moment
    // later, for an engine that settles the focus of a new modal dialog late.
    byId(focusId).focus();
    setTimeout(() => {
      // Someone quick (or a script) may already be typing in another field;
      // moving the caret then would send the rest of their typing elsewhere.
      if (!isTypingInside(byId(this.id("modal")))) byId(focusId).focus();
    }, FOCUS_DELAY_MS);
  }

  close(): void {
    hideDialog(this.id("modal"));
    // At once rather than only on the close event, which comes a task later.
    returnToRowSpot();
  }

  hideErrors(): void {
    this.showErrors([]);
    for (const line of this.modal().querySelectorAll<HTMLElement>(".field-error-format")) markField(line, false);
    this.failureLine().hidden = true;
  }

  /**
   * Shows the error lines whose ids are given (and hides the others), marks
   * their fields invalid and moves the focus to the first of them; true when
   * none is shown.
   */
  showErrors(failing: readonly string[]): boolean {
    for (const id of this.options.errorIds) markField(byId(id), failing.includes(id));
    this.focusFirstInvalid();
    return failing.length === 0;
  }

  private modal(): HTMLElement {
    return byId(this.id("modal"));
  }

  private focusFirstInvalid(): void {
    this.modal().querySelector<HTMLElement>('[aria-invalid="true"]')?.focus();
  }

  private clearFieldErrors(control: HTMLElement): void {
    const group = control.closest(".field");
    if (!group) return;
    for (const line of group.querySelectorAll<HTMLElement>(".field-error")) markField(line, false);
  }

  /**
   * Refuses amounts typed in a format the display currency does not use
   * ("12.50" where "." groups thousands), under each such field; true when
   * every shown amount field reads unambiguously.
   */
  private amountsReadable(): boolean {
    let readable = true;
    for (const input of this.modal().querySelectorAll<HTMLInputElement>(AMOUNT_FIELDS)) {
      const reading = readTypedAmount(input.value);
      const line = formatLine(input);
      if (!line) continue;
      if (!reading.ok && input.getClientRects().length > 0) {
        line.textContent = reading.problem;
        markField(line, true);
        readable = false;
      } else {
        markField(line, false);
      }
    }
    if (!readable) this.focusFirstInvalid();
    return readable;
  }

  /** The line at the foot of the dialog's body that says a save failed, made on first use. */
  private failureLine(): HTMLElement {
    return alertLine(this.id("err-save"), "form-failure", this.modal().querySelector(".modal-body"));
  }

  /** Runs the page's save once at a time (a second Enter while saving does nothing), then closes on success. */
  private async submit(): Promise<void> {
    if (this.saving) return;
    this.saving = true;
    const button = byId<HTMLButtonElement>(this.id("btn-submit"));
    button.disabled = true;
    this.failureLine().hidden = true;
    try {
      if (this.amountsReadable() && (await this.options.save(this.editing))) this.close();
    } catch (error) {
      console.error(`${this.options.prefix} dialog:`, error);
      this.reportFailure(failureReason(error));
    } finally {
      this.saving = false;
      button.disabled = false;
    }
  }
}

function isTypingInside(container: HTMLElement): boolean {
  const active = document.activeElement;
  return active instanceof HTMLElement && container.contains(active) && active.matches("input, select, textarea");
}
