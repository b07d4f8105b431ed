// The QR transfer dialogs, loaded the first time one of them opens: their
// markup, the QR encoder, and the reader that starts the decoding worker and
// its WebAssembly, none of which a session without a transfer needs.
import { placeDialogs } from "../../../shell";
import receiveMarkup from "./receive-dialog.html";
import { attachReceiveDialog, openReceiveDialog, type DatabaseListHooks } from "./receive-dialog";
import sendMarkup from "./send-dialog.html";
import { attachSendDialog, openSendDialog } from "./send-dialog";

export type TransferKind = "send" | "receive";

let placed = false;

function placeTransferDialogs(databaseList: DatabaseListHooks): void {
  placeDialogs(sendMarkup + receiveMarkup);
  attachSendDialog();
  attachReceiveDialog(databaseList);
  placed = true;
}

/** Opens "Export Database…" or "Import Database…", placing both dialogs the first time. */
export function openTransferDialog(kind: TransferKind, databaseList: DatabaseListHooks): void {
  if (!placed) placeTransferDialogs(databaseList);
  if (kind === "send") void openSendDialog();
  else openReceiveDialog();
}
