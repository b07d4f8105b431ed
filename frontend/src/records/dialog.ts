// The add/edit dialog every record page uses: one <dialog> holding a form,
// titled and labelled for adding or editing, with error lines under its
// fields. The page supplies how to fill the form and what saving does; this
// module owns opening, closing, the error lines and the submit button.
import { byId, hideDialog, showDialog } from "../shell";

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
   * error line is showing, or the backend could not be reached).
   */
  save(editingId: string | null): Promise<boolean> | boolean;
}

const FOCUS_DELAY_MS = 50;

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

  /** Wires the close and cancel buttons and the form's submit (Enter in a field or the submit button). */
  attach(): void {
    for (const suffix of ["modal-close", "btn-cancel"]) {
      document.getElementById(this.id(suffix))?.addEventListener("click", () => this.close());
    }
    const form = byId(this.id("modal")).querySelector("form");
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
    this.editing = editingId;
    const mode = editingId === null ? "add" : "edit";
    byId(this.id("modal-title")).textContent = this.options.titles[mode];
    byId(this.id("btn-submit")).textContent = this.options.submitLabels[mode];
    this.hideErrors();
    fill();
    showDialog(this.id("modal"));
    const focusId = this.options.focusId ?? this.id("name");
    setTimeout(() => {
      // Someone quick (or a script) may already be typing in another field;
      // moving the caret then would send the rest of their typing elsewhere.
      if (!isTypingInside(byId(this.id("modal")))) byId(focusId).focus();
    }, FOCUS_DELAY_MS);
  }

  close(): void {
    hideDialog(this.id("modal"));
  }

  hideErrors(): void {
    for (const id of this.options.errorIds) byId(id).hidden = true;
  }

  /** Shows the error lines whose ids are given (and hides the others); true when none is shown. */
  showErrors(failing: readonly string[]): boolean {
    for (const id of this.options.errorIds) byId(id).hidden = !failing.includes(id);
    return failing.length === 0;
  }

  /** Runs the page's save once at a time (a second Enter while saving does nothing), then closes on success. */
  private async submit(): Promise<void> {
    if (this.saving) return;
    this.saving = true;
    const button = byId<HTMLButtonElement>(this.id("btn-submit"));
    button.disabled = true;
    try {
      if (await this.options.save(this.editing)) this.close();
    } catch (error) {
      console.error(`${this.options.prefix} dialog:`, error);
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
