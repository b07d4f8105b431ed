// The tag list on the settings page (a colour swatch, the name, "Edit" and
// "Delete" per tag) and the tag dialog behind "+ Add Tag" and "Edit".
import { applyRecordChange, onRecordsStored, readText, RecordDialog, setField, tagColor } from "../../records";
import { api, byId, confirmDelete, state } from "../../shell";
import type { Tag } from "../../types";

const DEFAULT_COLOR = "#6366f1";

const dialog = new RecordDialog({
  prefix: "tag",
  titles: { add: "Add Tag", edit: "Edit Tag" },
  submitLabels: { add: "Add Tag", edit: "Save Changes" },
  errorIds: ["tag-err-name"],
  save: saveTag,
});

function tagRow(tag: Tag): HTMLElement {
  const row = document.createElement("div");
  row.className = "tag-row";
  row.dataset.recordId = tag.id;
  const swatch = document.createElement("span");
  swatch.className = "tag-swatch";
  swatch.style.background = tagColor(tag.color);
  const name = document.createElement("span");
  name.className = "tag-row-name";
  name.textContent = tag.name;
  name.title = tag.name;
  const actions = document.createElement("div");
  actions.className = "row-actions";
  for (const [label, run, className] of [
    ["Edit", () => openTagDialog(tag), "row-action"],
    ["Delete", () => confirmDelete(tag.name, () => deleteTag(tag.id)), "row-action row-action-danger"],
  ] as const) {
    const button = document.createElement("button");
    button.type = "button";
    button.className = className;
    button.textContent = label;
    button.dataset.control = label.toLowerCase();
    button.setAttribute("aria-label", `${label} ${tag.name}`);
    button.addEventListener("click", run);
    actions.append(button);
  }
  row.append(swatch, name, actions);
  return row;
}

function drawTagList(): void {
  const list = byId("tags-list");
  list.dataset.addButton = "tag-add-btn";
  if (state.tags.length === 0) {
    const empty = document.createElement("p");
    empty.className = "tags-empty";
    empty.textContent = 'No tags yet. Click "+ Add Tag" to create one.';
    list.replaceChildren(empty);
    return;
  }
  list.replaceChildren(...state.tags.map(tagRow));
}

function showColorValue(): void {
  byId("tag-color-label").textContent = byId<HTMLInputElement>("tag-color").value;
}

function openTagDialog(tag: Tag | null): void {
  dialog.open(tag?.id ?? null, () => {
    setField("tag-name", tag?.name ?? "");
    setField("tag-color", tag ? tagColor(tag.color) : DEFAULT_COLOR);
    showColorValue();
  });
}

/**
 * A tag change also changes the expenses (their chips, and deleting a tag
 * takes it off every expense), so the expenses are read afresh as well.
 */
async function reloadExpenses(): Promise<void> {
  await applyRecordChange("expenses", "GetExpenses", () => api.expenses.list());
}

async function saveTag(editingId: string | null): Promise<boolean> {
  const name = readText("tag-name");
  if (!dialog.showErrors(name ? [] : ["tag-err-name"])) return false;
  const color = byId<HTMLInputElement>("tag-color").value;
  const saved = await applyRecordChange("tags", editingId ? "UpdateTag" : "AddTag", () =>
    editingId ? api.tags.update(editingId, name, color) : api.tags.add(name, color),
    dialog.reportFailure,
  );
  if (saved) await reloadExpenses();
  return saved;
}

async function deleteTag(id: string): Promise<void> {
  if (await applyRecordChange("tags", "DeleteTag", () => api.tags.remove(id))) await reloadExpenses();
}

/** The settings page redraws the list each time it opens. */
export const tagList = { redraw: drawTagList };

/** Wires "+ Add Tag" and the tag dialog; a fresh tag list redraws the list wherever it came from. */
export function attachTagDialog(): void {
  dialog.attach();
  byId("tag-add-btn").addEventListener("click", () => openTagDialog(null));
  byId("tag-color").addEventListener("input", showColorValue);
  onRecordsStored("tags", drawTagList);
}
