// Escaping user text for markup. Every name, note or label the user typed
// goes through escapeHtml before it is placed into innerHTML.

const REFERENCES: Record<string, string> = { "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;" };

/** The text with "&", "<", ">" and the double quote replaced by character references. */
export function escapeHtml(text: unknown): string {
  return String(text ?? "").replace(/[&<>"]/g, (character) => REFERENCES[character]);
}

// Unicode's first-strong and pop directional isolates. Between them a user
// text takes its own direction, and a right-to-left override inside it ends
// at the closing mark instead of reordering the sentence around it.
const FIRST_STRONG_ISOLATE = "\u2068";
const POP_DIRECTIONAL_ISOLATE = "\u2069";

/** The user text marked as a directional isolate, for sentences that quote it. */
export function isolate(text: unknown): string {
  return FIRST_STRONG_ISOLATE + String(text ?? "") + POP_DIRECTIONAL_ISOLATE;
}

/**
 * The sentence as pieces: page text as strings, each isolated user text as
 * { isolated } (isolates do not nest here: a text is quoted once).
 */
export function isolatedPieces(sentence: string): Array<string | { isolated: string }> {
  const pieces: Array<string | { isolated: string }> = [];
  const pattern = new RegExp(`${FIRST_STRONG_ISOLATE}([^${POP_DIRECTIONAL_ISOLATE}]*)${POP_DIRECTIONAL_ISOLATE}`, "g");
  let from = 0;
  for (const match of sentence.matchAll(pattern)) {
    if (match.index! > from) pieces.push(sentence.slice(from, match.index));
    pieces.push({ isolated: match[1] });
    from = match.index! + match[0].length;
  }
  if (from < sentence.length) pieces.push(sentence.slice(from));
  return pieces;
}
