// Printing a standalone document through an invisible frame, as plan periods
// and letters print: once the frame has loaded its content, the proposed file
// name goes to the host, the window takes the print title, and the frame
// prints (once). Afterwards (or after a minute without an after-print notice)
// the title is restored and the frame removed.
import { api } from "../backend/facade";

const REMOVE_AFTER_MS = 500;
const GIVE_UP_AFTER_MS = 60_000;

export interface PrintJob {
  /** The whole document. */
  html: string;
  /** The print name: the document's title and the proposed file name. */
  title: string;
  /** An element the loaded document must contain before it prints. */
  readySelector: string;
  /** Names the frame for assistive technology while it exists. */
  frameTitle: string;
  /** Told when the frame could not print. */
  onFailure(reason: string): void;
}

/**
 * The page's own @font-face rules with their font files at absolute
 * addresses, for a printed document: a frame built from text would otherwise
 * set its text in a fallback font of other widths.
 */
export function pageFontFaces(): string {
  const rules: string[] = [];
  for (const sheet of Array.from(document.styleSheets)) {
    const base = sheet.href ?? document.baseURI;
    for (const rule of Array.from(sheet.cssRules)) {
      if (!(rule instanceof CSSFontFaceRule)) continue;
      rules.push(rule.cssText.replace(/url\("([^"]+)"\)/g, (_match, address: string) => `url("${new URL(address, base).href}")`));
    }
  }
  return rules.join("\n");
}

export function printInFrame(job: PrintJob): void {
  const frame = document.createElement("iframe");
  frame.className = "print-frame";
  frame.title = job.frameTitle;
  frame.setAttribute("aria-hidden", "true");
  frame.tabIndex = -1;
  let started = false;
  frame.addEventListener("load", () => {
    if (started || !frame.contentDocument?.querySelector(job.readySelector)) return;
    started = true;
    void printFrame(frame, job);
  });
  frame.srcdoc = job.html;
  document.body.append(frame);
}

async function printFrame(frame: HTMLIFrameElement, job: PrintJob): Promise<void> {
  try {
    await api.host.setPrintFileName(job.title);
  } catch (error) {
    // The file name is only a proposal; printing goes on without it.
    console.warn("SetPrintFileName:", error);
  }
  const view = frame.contentWindow;
  if (!view) {
    frame.remove();
    job.onFailure("the printable page did not open");
    return;
  }
  const previousTitle = document.title;
  document.title = job.title;
  let finished = false;
  const finish = () => {
    if (finished) return;
    finished = true;
    clearTimeout(giveUp);
    if (document.title === job.title) document.title = previousTitle;
    setTimeout(() => frame.remove(), REMOVE_AFTER_MS);
  };
  const giveUp = setTimeout(finish, GIVE_UP_AFTER_MS);
  view.addEventListener("afterprint", finish);
  // Printed before its fonts arrive, the document would print in a fallback font.
  await view.document.fonts.ready;
  view.focus();
  view.print();
}
