// Small DOM helpers shared by the shell and the pages.
import { isolatedPieces } from "../logic/html";

/** The element with this id; throws when the markup lacks it, which is a bug in the page. */
export function byId<T extends HTMLElement = HTMLElement>(id: string): T {
  const element = document.getElementById(id);
  if (!element) throw new Error(`the page has no element #${id}`);
  return element as T;
}

/** The element with this id, or null when this page's markup does not carry it (yet). */
export function maybeById<T extends HTMLElement = HTMLElement>(id: string): T | null {
  return document.getElementById(id) as T | null;
}

export function setShown(element: HTMLElement, shown: boolean): void {
  element.hidden = !shown;
}

/** Resolves after the browser has painted twice, so that what was just shown is on screen. */
export function afterTwoFrames(): Promise<void> {
  return new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve())));
}

/**
 * Shows the sentence as the element's text, each user text marked with
 * isolate() in a <bdi> of its own: the marks become elements, so the text
 * reads (and copies) as written while its direction stays its own.
 */
export function setIsolatedText(element: HTMLElement, sentence: string): void {
  element.replaceChildren(
    ...isolatedPieces(sentence).map((piece) => {
      if (typeof piece === "string") return piece;
      const bdi = document.createElement("bdi");
      bdi.textContent = piece.isolated;
      return bdi;
    }),
  );
}
