// Debt negotiations: collectors, the accounts they claim, the history of
// contacts, offers and deadlines, and letters. One render routine shows one
// of the page's views at a time: the list, a collector's detail, the letter
// library or one letter.
import { api, byId, confirmAction, showNotice, type PageModule } from "../../shell";
import { unreadDatabaseText } from "../../shell/startup";
import type { Negotiation, NegotiationEntry, NegotiationLetter } from "../../types";
import { historyChips, loadPreviews } from "./attachments";
import { attachCollectorForm, openCollectorForm } from "./collector-form";
import { deleteQuestion, mergeQuestion } from "./collector-form-logic";
import { drawDetailView, type DetailActions } from "./detail-view";
import { attachEntryForm, openEntryForm } from "./entry-form";
import { attachLetterDialogs, openCopyDialog, openNewLetterDialog, openSenderDialog, openSentDialog } from "./letter-dialogs";
import { attachLetterView, drawLetterView, drawLibraryView, flushLetter, openLetter, openLetterRecord } from "./letter-view";
import { attachListControls, drawListView, type ListActions } from "./list-view";
import { attachNotes, flushNotes, resetNotesState } from "./notes";
import { neg, recordById, selectedRecord } from "./state";
import {
  changeNegotiations,
  holdRedrawsWhilePressing,
  onRender,
  redrawIfShowing,
  refreshLetters,
  saveCollector,
  saveEntryChanges,
  takeNegotiations,
} from "./store";
import { attachViewer, openViewer } from "./viewer";
import pageMarkup from "./page.html";
import dialogMarkup from "./dialogs.html";

const VIEWS = ["neg-list-view", "neg-detail-view", "neg-library-view", "neg-letter-view"] as const;

function showView(id: (typeof VIEWS)[number]): void {
  for (const view of VIEWS) byId(view).hidden = view !== id;
}

/** Opens a collector's detail view, scrolled to the top. */
function openCollector(id: string): void {
  if (neg.selectedId && neg.selectedId !== id) void flushNotes();
  neg.selectedId = id;
  neg.mode = "main";
  resetNotesState();
  renderNegotiations();
  byId("content").scrollTop = 0;
}

function backToList(): void {
  void flushNotes();
  neg.selectedId = "";
  renderNegotiations();
}

function saveEntry(entry: NegotiationEntry, changes: Partial<NegotiationEntry>): void {
  void saveEntryChanges(entry.id, changes);
}

function mergeDuplicates(record: Negotiation, duplicates: Negotiation[]): void {
  confirmAction(mergeQuestion(record, duplicates), "Merge", async () => {
    await flushNotes();
    await changeNegotiations("MergeNegotiations", async () => {
      let list = neg.list;
      for (const duplicate of duplicates) list = await api.negotiations.merge(record.id, duplicate.id);
      await refreshLetters();
      return list;
    });
  });
}

function deleteCollector(record: Negotiation): void {
  confirmAction(deleteQuestion(record), "Delete", async () => {
    neg.selectedId = "";
    await changeNegotiations("DeleteNegotiation", async () => {
      const list = await api.negotiations.remove(record.id);
      await refreshLetters();
      return list;
    });
  });
}

const listActions: ListActions = {
  open: openCollector,
  markDeadlineDone(record, entryId) {
    const entry = record.entries.find((candidate) => candidate.id === entryId);
    if (entry) saveEntry(entry, { deadlineDone: true });
  },
};

const detailActions: DetailActions = {
  saveCollector: (record, changes) => void saveCollector(record.id, changes),
  saveEntry: (_record, entry, changes) => saveEntry(entry, changes),
  deleteEntry(entry) {
    confirmAction("Delete this entry from the history? You can undo this afterwards.", "Delete", () =>
      changeNegotiations("DeleteNegotiationEntry", () => api.negotiations.removeEntry(entry.id)),
    );
  },
  editEntry: (record, entry) => openEntryForm(record, entry),
  merge: mergeDuplicates,
  openLetter: (letter: NegotiationLetter) => void openLetter(letter, "main"),
  attachmentChips: (_record, entry) => historyChips(entry, (attachment) => void openViewer(attachment)),
};

const letterActions = {
  editCollector(negotiationId: string) {
    const record = recordById(negotiationId);
    if (record) openCollectorForm(record);
  },
  editSender: openSenderDialog,
};

/** Shows the view the state asks for, drawn from the data in memory. */
function renderNegotiations(): void {
  if (neg.selectedId && !selectedRecord()) neg.selectedId = "";
  if (neg.mode === "letter") {
    const letter = openLetterRecord();
    if (letter) {
      showView("neg-letter-view");
      drawLetterView(letter, letterActions);
      return;
    }
    neg.mode = neg.letterReturn;
    neg.letterId = "";
  }
  if (neg.mode === "library") {
    showView("neg-library-view");
    drawLibraryView({ copyLetter: openCopyDialog });
    return;
  }
  const record = selectedRecord();
  if (record) {
    showView("neg-detail-view");
    drawDetailView(record, detailActions);
    void loadPreviews(record, () => {
      if (neg.selectedId === record.id && neg.mode === "main") renderNegotiations();
    });
  } else {
    showView("neg-list-view");
    drawListView(listActions);
  }
}

async function loadNegotiations(): Promise<void> {
  let answers;
  try {
    answers = await Promise.all([api.negotiations.list(), api.letters.list(), api.letters.sender().catch(() => null)]);
  } catch (error) {
    // What the page shows stays; an empty list would read as "no collectors".
    console.warn("loading the negotiations:", error);
    showNotice(unreadDatabaseText(error));
    return;
  }
  const [list, letters, sender] = answers;
  neg.letters = Array.isArray(letters) ? letters : [];
  if (sender) neg.sender = sender;
  neg.loaded = true;
  takeNegotiations(list);
}

function attachDetailControls(): void {
  byId("neg-back").addEventListener("click", backToList);
  const status = byId<HTMLSelectElement>("neg-d-status");
  status.addEventListener("change", () => {
    const record = selectedRecord();
    if (record) void saveCollector(record.id, { status: status.value });
  });
  const next = byId<HTMLInputElement>("neg-d-next");
  next.addEventListener("change", () => {
    const record = selectedRecord();
    if (record) void saveCollector(record.id, { nextStep: next.value.trim() });
  });
  next.addEventListener("keydown", (event) => {
    if (event.key === "Enter") next.blur();
  });
  byId("neg-d-edit").addEventListener("click", () => {
    const record = selectedRecord();
    if (record) openCollectorForm(record);
  });
  byId("neg-d-add-account").addEventListener("click", () => {
    const record = selectedRecord();
    if (record) openCollectorForm(record, { extraRow: true });
  });
  byId("neg-d-delete").addEventListener("click", () => {
    const record = selectedRecord();
    if (record) deleteCollector(record);
  });
  byId("neg-btn-add-entry").addEventListener("click", () => {
    const record = selectedRecord();
    if (record) openEntryForm(record, null);
  });
  byId("neg-d-new-letter").addEventListener("click", () => {
    const record = selectedRecord();
    if (record) openNewLetterDialog(record);
  });
}

function attachLibraryControls(): void {
  byId("neg-btn-letters").addEventListener("click", () => {
    neg.mode = "library";
    renderNegotiations();
    byId("content").scrollTop = 0;
  });
  byId("neg-lib-back").addEventListener("click", () => {
    neg.mode = "main";
    neg.selectedId = "";
    renderNegotiations();
  });
  byId("neg-lib-new").addEventListener("click", () => openNewLetterDialog(null));
  byId("neg-sender-edit").addEventListener("click", openSenderDialog);
}

export const negotiationsPage: PageModule = {
  markup: { page: pageMarkup, dialogs: dialogMarkup },
  attach() {
    onRender(renderNegotiations);
    attachListControls(renderNegotiations);
    attachDetailControls();
    holdRedrawsWhilePressing(byId("page-negotiations"));
    attachNotes();
    attachCollectorForm(openCollector);
    attachEntryForm();
    attachViewer();
    attachLetterView({ copy: openCopyDialog, markSent: openSentDialog });
    attachLetterDialogs();
    attachLibraryControls();
    for (const id of ["neg-btn-add", "neg-empty-add"]) byId(id).addEventListener("click", () => openCollectorForm(null));
  },
  async show(wasCurrent) {
    if (wasCurrent) {
      void flushNotes();
      void flushLetter();
      neg.selectedId = "";
      neg.letterId = "";
      neg.mode = "main";
    }
    if (neg.loaded || wasCurrent) renderNegotiations();
    await loadNegotiations();
  },
  redraw: redrawIfShowing,
};
