// Which backend operations can leave a new step in the undo history: the ones
// that change the household's data. Reads, the host's own calls (windows,
// files, the database catalogue) and the history's own calls never do.
import type { OperationName } from "../api";

const READ_PREFIXES = ["Get", "Is", "List", "Preview", "Read"];

const NOT_HOUSEHOLD_CHANGES: ReadonlySet<OperationName> = new Set<OperationName>([
  "SetDatabasePath",
  "RestartApp",
  "SaveWindowState",
  "SetPrintFileName",
  "SetStatementDismissed",
  "AdoptLocalPlanMarks",
  "SwitchDatabase",
  "DeleteDatabase",
  "BackupDatabase",
  "SelectDatabase",
  "PrepareTransfer",
  "ImportTransfer",
  "DownloadBackup",
  "UploadDatabase",
  "SaveExportFile",
  "OpenNegotiationAttachment",
  "SaveNegotiationAttachmentAs",
  "SaveSignature",
  "DeleteSignature",
  "UndoChange",
  "RedoChange",
]);

/** True when the operation may have added a step the page should offer to undo. */
export function mayAddUndoStep(operation: OperationName): boolean {
  if (READ_PREFIXES.some((prefix) => operation.startsWith(prefix))) return false;
  return !NOT_HOUSEHOLD_CHANGES.has(operation);
}
