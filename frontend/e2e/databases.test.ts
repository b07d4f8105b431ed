// The "Database Management" dialog against a real server and real database
// files: the sidebar size, listing, backing up through a scripted save dialog,
// deleting a received copy, refusing a newer file, every error line, choosing
// another file, and switching, after which the page starts over on the new file.
import { mkdtemp, readFile, rm, unlink, writeFile } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { axeViolations } from "./axe";
import { launchBrowser, startServer, type FenrowServer } from "./harness";
import { forwardPageProblems, showPage, tableRows, textOf } from "./record-pages";

interface Listed {
  path: string;
  name: string;
}

describe("database dialog", () => {
  let home: string;
  let answers: string;
  let server: FenrowServer;
  let browser: Browser;
  let page: Page;
  let folder: string;

  /** The answers the next file dialogs give, in order: a path, or null for cancelled. */
  const answerDialogs = (...next: Array<string | null>) => writeFile(answers, JSON.stringify(next));

  const openDialog = async () => {
    await page.click("#db-manage-btn");
    await page.waitForSelector("#db-modal[open]");
    await page.waitForSelector("#db-list tbody tr");
  };

  const closeDialog = () => page.click("#db-modal-close");

  const rowOf = (name: string) => {
    const exactly = new RegExp(`^${name.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")}$`);
    return page.locator("#db-list tbody tr").filter({ has: page.locator(".db-name", { hasText: exactly }) });
  };

  const confirm = async (expected: string, button: string) => {
    await page.waitForSelector("#confirm-modal[open]");
    expect(await textOf(page, "#confirm-msg")).toBe(expected);
    expect(await textOf(page, "#confirm-yes")).toBe(button);
    await page.click("#confirm-yes");
  };

  beforeAll(async () => {
    home = await mkdtemp(path.join(os.tmpdir(), "fenrow-e2e-db-"));
    answers = path.join(home, "answers.json");
    server = await startServer({ home, env: { FENROW_TEST_DIALOG_ANSWERS: answers } });
    folder = path.dirname(server.dbPath);
    browser = await launchBrowser();
    page = await browser.newPage({ viewport: { width: 1440, height: 900 } });
    forwardPageProblems(page);
    await page.goto(server.url);
    await page.waitForSelector("html[data-started]");
  });

  afterAll(async () => {
    await browser?.close();
    await server?.stop();
    await rm(home, { recursive: true, force: true });
  });

  it("shows the open file's size in the sidebar and lists it alone, in use", async () => {
    await expect.poll(() => textOf(page, "#db-size-display")).toMatch(/^\d+(\.\d) KB$|^\d+\.\d\d MB$/);
    await openDialog();
    expect(await textOf(page, "#db-modal-title")).toBe("Database Management");
    expect(await textOf(page, "#db-path-display")).toBe(server.dbPath);
    expect(await page.isHidden("#db-reset-section")).toBe(true);
    const rows = await tableRows(page, "db-list");
    expect(rows).toHaveLength(1);
    expect(rows[0][0]).toBe("fenrow In use");
    expect(rows[0][1]).toBe("Default database");
    expect(rows[0][2]).toMatch(/^[A-Z][a-z]{2} \d{1,2}$/);
    expect(await rowOf("fenrow").getAttribute("title")).toBe(server.dbPath);
    expect(await rowOf("fenrow").locator(".db-delete-btn").count()).toBe(0);
  });

  it("passes an accessibility check", async () => {
    expect(await axeViolations(page, "#db-modal")).toEqual([]);
  });

  it("backs up through the save dialog, or reports it cancelled", async () => {
    const target = path.join(folder, "fenrow-backup.db");
    await answerDialogs(target);
    await page.click("#db-backup-btn");
    await expect.poll(() => textOf(page, "#db-backup-result")).toBe(`✓ Backed up to: ${target}`);
    expect(await textOf(page, "#db-backup-btn")).toBe("Choose Backup Location…");
    expect((await readFile(target)).subarray(0, 15).toString()).toBe("SQLite format 3");

    await answerDialogs(null);
    await page.click("#db-backup-btn");
    await expect.poll(() => textOf(page, "#db-backup-result")).toBe("Backup cancelled.");
    expect(await page.getAttribute("#db-backup-result", "data-tone")).toBe("dim");
  });

  it("lists a received copy with its origin and deletes it after asking", async () => {
    const prepared = (await server.call("PrepareTransfer")) as { data: string; sourceName: string };
    const received = (await server.call("ImportTransfer", [prepared.data])) as Listed;
    await closeDialog();
    await openDialog();
    const row = rowOf(received.name);
    expect(await row.locator("td").nth(1).innerText()).toBe(`Received from ${prepared.sourceName}`);
    await row.locator(".db-delete-btn").click();
    await confirm(`Delete "${received.name}"? This cannot be undone.`, "Delete");
    await expect.poll(() => textOf(page, "#db-list-result")).toBe(`Deleted "${received.name}".`);
    // The list is drawn again once the answer is in.
    await expect.poll(() => rowOf(received.name).count()).toBe(0);
  });

  it("shows why a delete or a switch failed", async () => {
    const prepared = (await server.call("PrepareTransfer")) as { data: string };
    const received = (await server.call("ImportTransfer", [prepared.data])) as Listed;
    await closeDialog();
    await openDialog();
    await unlink(received.path);  // gone behind the list's back

    await rowOf(received.name).locator(".db-delete-btn").click();
    await confirm(`Delete "${received.name}"? This cannot be undone.`, "Delete");
    await expect.poll(() => textOf(page, "#db-list-result")).toBe("Could not delete: that database file could not be found");
    expect(await page.getAttribute("#db-list-result", "data-tone")).toBe("error");

    const again = (await server.call("ImportTransfer", [prepared.data])) as Listed;
    await closeDialog();
    await openDialog();
    await unlink(again.path);
    await rowOf(again.name).click();
    await confirm(`Switch to "${again.name}"? Fenrow will reload with that database. Nothing is deleted or overwritten.`, "Switch");
    await expect.poll(() => textOf(page, "#db-list-result")).toBe("Could not switch: that database file could not be found");
    expect(await page.isVisible("#db-modal")).toBe(true);
    expect(await server.call("GetDBPath")).toBe(server.dbPath);
  });

  it("dims a database made by a newer version, which cannot be clicked", async () => {
    // The backup with its schema version raised from 22 to 23 in place.
    const bytes = await readFile(path.join(folder, "fenrow-backup.db"));
    const at = bytes.indexOf("version22");
    expect(at).toBeGreaterThan(0);
    bytes.write("version23", at);
    await writeFile(path.join(folder, "future.db"), bytes);

    await closeDialog();
    await openDialog();
    const row = rowOf("future");
    expect(await row.locator(".db-note").innerText()).toBe("Made by a newer version of Fenrow");
    expect(await row.getAttribute("tabindex")).toBeNull();
    await row.click();
    expect(await page.isVisible("#confirm-modal")).toBe(false);
    await expect(server.call("SwitchDatabase", [path.join(folder, "future.db")])).rejects.toThrow(
      "that database was created by a newer version of Fenrow",
    );
  });

  it("offers another file for the next start and asks before restarting", async () => {
    const chosen = path.join(home, "elsewhere.db");
    await answerDialogs(chosen);
    await page.click("#db-select-btn");
    await expect.poll(() => textOf(page, "#db-select-result")).toBe(`Selected: ${chosen}`);
    await page.waitForSelector("#confirm-modal[open]");
    expect(await textOf(page, "#confirm-msg")).toBe(`Switch to "${chosen}" and restart Fenrow? Unsaved changes will be lost.`);
    expect(await textOf(page, "#confirm-yes")).toBe("Restart Now");
    await page.click("#confirm-no");
    expect(await server.call("GetDBPath")).toBe(server.dbPath);
  });

  it("switches from the keyboard, and the page starts over on the chosen file", async () => {
    await server.call("AddBankAccount", ["Only in the default", 10]);
    const backup = path.join(folder, "fenrow-backup.db");
    await rowOf("fenrow-backup").focus();
    await page.keyboard.press("Enter");
    await page.waitForSelector("#confirm-modal[open]");
    const reloaded = page.waitForEvent("load");
    await page.click("#confirm-yes");
    await reloaded;
    await page.waitForSelector("html[data-started]");
    expect(await server.call("GetDBPath")).toBe(backup);
    expect(await server.call("GetBankAccounts")).toEqual([]);

    await openDialog();
    expect(await textOf(page, "#db-path-display")).toBe(backup);
    expect(await page.isVisible("#db-reset-section")).toBe(true);
    expect(await textOf(page, "#db-default-path-display")).toBe(server.dbPath);
    const rows = await tableRows(page, "db-list");
    expect(rows[0][0]).toBe("fenrow-backup In use");
    expect(rows[1][0]).toBe("fenrow");
    const config = JSON.parse(await readFile(path.join(folder, "config.json"), "utf8"));
    expect(config.dbPath).toBe(backup);
  });
});

describe("a database whose folder was removed while open", () => {
  const removed = "Fenrow's database file was removed from its folder; your data is still open — Save it back";

  it("refuses the change where it was made, offers to save the data back, and loses nothing", async () => {
    const home = await mkdtemp(path.join(os.tmpdir(), "fenrow-e2e-removed-"));
    let server = await startServer({ home });
    const browser = await launchBrowser();
    try {
      const page = await browser.newPage({ viewport: { width: 1440, height: 900 } });
      forwardPageProblems(page);
      await page.goto(server.url);
      await page.waitForSelector("html[data-started]");
      await showPage(page, "accounts");
      const addAccount = async (name: string) => {
        await page.click("#acct-btn-add");
        await page.waitForSelector("#acct-modal[open]");
        await page.fill("#acct-name", name);
        await page.fill("#acct-balance", "100");
        await page.click("#acct-btn-submit");
      };
      await addAccount("Checking");
      await page.waitForSelector("#acct-modal", { state: "hidden" });

      await rm(path.dirname(server.dbPath), { recursive: true, force: true });
      await addAccount("Savings");
      await page.waitForSelector("#save-back-modal[open]");
      expect(await page.locator("#acct-modal").innerText()).toContain(`Couldn't save: ${removed}`);
      expect(await page.inputValue("#save-back-path")).toBe(server.dbPath);
      expect(await page.evaluate(() => document.activeElement?.id)).toBe("save-back-save");
      expect(await axeViolations(page, "#save-back-modal")).toEqual([]);

      await page.click("#save-back-save");
      await page.waitForSelector("#save-back-modal", { state: "hidden" });
      await expect.poll(() => textOf(page, "#app-notice")).toBe(
        `Saved back to ${server.dbPath}. Your work goes on there; make your last change again.`,
      );
      // The refused change, made again from the dialog still open, is kept.
      await page.click("#acct-btn-submit");
      await page.waitForSelector("#acct-modal", { state: "hidden" });

      await server.stop();
      server = await startServer({ home });
      const accounts = (await server.call("GetBankAccounts")) as Array<{ name: string }>;
      expect(accounts.map((account) => account.name)).toEqual(["Checking", "Savings"]);
    } finally {
      await browser.close();
      await server.stop();
      await rm(home, { recursive: true, force: true });
    }
  });
});
