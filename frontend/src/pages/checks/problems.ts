// The one line under each card where the check writer says what went wrong.
import { byId } from "../../shell";

/** Shows the message in the card's error line; an empty message hides it. */
export function showProblem(id: string, message: string): void {
  const line = byId(id);
  line.textContent = message;
  line.hidden = !message;
}

/** The backend's sentence behind a failed call. */
export function reason(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}
