// Escaping user text for markup. Every name, note or label the user typed
// goes through escapeHtml before it is placed into innerHTML.

const REFERENCES: Record<string, string> = { "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;" };

/** The text with "&", "<", ">" and the double quote replaced by character references. */
export function escapeHtml(text: unknown): string {
  return String(text ?? "").replace(/[&<>"]/g, (character) => REFERENCES[character]);
}
