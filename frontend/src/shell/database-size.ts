// The open database's size in the sidebar, refreshed now and then and after
// changes that grow or shrink the file (attachments).
import { api } from "../backend/facade";
import { byId } from "./dom";

/** Asks the backend for the open file's size and shows it in the sidebar. */
export async function refreshDatabaseSize(): Promise<void> {
  try {
    byId("db-size-display").textContent = await api.databases.size();
  } catch (error) {
    console.warn("GetDBSize:", error);
  }
}
