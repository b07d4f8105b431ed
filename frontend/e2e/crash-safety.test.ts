// A Fenrow killed outright (SIGKILL: no shutdown hook, no rollback of its
// own) in the middle of a change leaves a file that passes SQLite's integrity
// check, holds the household as it was before the change or as it is after,
// never a mix, and opens again.
//
// "After" is learned by running the change to its end once the killed
// process has been replaced: the changes tried here are repeatable (the same
// household gives the same plan), so from either state the finished change
// lands on the state the killed one was heading for.
import { execFileSync } from "node:child_process";
import { randomBytes } from "node:crypto";
import { existsSync, readdirSync, readFileSync } from "node:fs";
import { mkdtemp, rm } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import { startServer, type FenrowServer } from "./harness";
import { seedHousehold } from "./plan-household";

const KILLS_PER_CHANGE = 12;

// The plan as stored, without the generated ids: periods, then every item.
const PLAN_STATE =
  "SELECT (SELECT group_concat(period_type || ':' || periods_json, '|') FROM plans) || '#' ||" +
  " (SELECT group_concat(row, '|') FROM (SELECT week || ',' || kind || ',' || ref_id || ',' || name || ',' || amount AS row" +
  "  FROM plan_items ORDER BY week, kind, ref_id, name, amount))";

function sqlite(dbPath: string, sql: string): string {
  // Not read-only: after a kill the file may have a hot journal, which only a
  // writer may roll back, as Fenrow itself does when it opens the file.
  return execFileSync("sqlite3", [dbPath, sql], { encoding: "utf8" }).trim();
}

interface Change {
  name: string;
  /** The household the change works on. */
  setUp(server: FenrowServer): Promise<void>;
  /** Makes the household differ from what the change last saw, so that it has work to do. */
  prepare(server: FenrowServer, round: number): Promise<void>;
  /** The change; run again with the same round it finishes what a killed run began, unless afterOf says where it leads. */
  run(server: FenrowServer, round: number): Promise<unknown>;
  /** For a change that adds each time it runs: the state it leads to from this one. */
  afterOf?(before: string, round: number): string;
  /** What the change touches, read from the files alone. */
  state(server: FenrowServer): string;
  /** The database files the change may write. */
  files(server: FenrowServer): string[];
}

// Enough bills to make a plan change long enough to be caught in the middle.
async function setUpPlan(server: FenrowServer): Promise<void> {
  await seedHousehold(server);
  for (let i = 0; i < 60; i++) await server.call("AddExpense", [`Bill ${i}`, 5 + i, "monthly", (i % 28) + 1, 0, []]);
  await server.call("GeneratePlan", [52]);
}

const addWeeklyBill = async (server: FenrowServer, round: number) => {
  await server.call("AddExpense", [`Crash ${round}`, 10 + round, "weekly", 2, 0, []]);
};

const secondDatabase = (server: FenrowServer) => path.join(path.dirname(server.dbPath), "second.db");

// Entries and attachments as stored: how many entries, then the attachments' names.
const ENTRY_STATE =
  "SELECT (SELECT count(*) FROM negotiation_entries) || '|' ||" +
  " coalesce((SELECT group_concat(name, ',') FROM (SELECT name FROM negotiation_attachments ORDER BY name)), '')";

const ATTACHMENTS_PER_ENTRY = 3;
let collectorId = "";

function entryWithAttachments(round: number, text = `round ${round} `.repeat(80_000)): unknown[] {
  const entry = {
    id: "", negotiationId: collectorId, accountId: "", date: "2026-03-02", direction: "them", channel: "letter", summary: `Round ${round}`,
    offerAmount: 0, offerPayments: 0, offerStatus: "", deadline: "", deadlineLabel: "", deadlineDone: false, createdAt: "", attachments: [],
  };
  // About a megabyte each, so writing them takes a while.
  const scan = Buffer.from(text).toString("base64");
  const added = Array.from({ length: ATTACHMENTS_PER_ENTRY }, (_, k) => ({ name: `r${round}-${k}.txt`, mime: "text/plain", data: scan, thumb: "" }));
  return [entry, added, []];
}

async function addCollector(server: FenrowServer): Promise<void> {
  await server.call("SaveToolSettings", [false, false, false, false, true]);
  const [record] = (await server.call("SaveNegotiation", [
    {
      id: "", collector: "Acme Recovery", person: "Ann Lee", reference: "", originalCreditor: "", claimed: 0, status: "open", nextStep: "",
      phone: "", email: "", address: "", notes: "", createdAt: "", updatedAt: "", entries: [], accounts: [],
    },
  ])) as Array<{ id: string }>;
  collectorId = record.id;
}

const receivedFolder = (server: FenrowServer) => path.join(path.dirname(server.dbPath), "received");
const receivedFiles = (server: FenrowServer) =>
  existsSync(receivedFolder(server)) ? readdirSync(receivedFolder(server)).filter((name) => name.endsWith(".db")).map((name) => path.join(receivedFolder(server), name)) : [];
let transferPackage = "";

const CHANGES: Change[] = [
  {
    name: "plan generation",
    setUp: setUpPlan,
    prepare: addWeeklyBill,
    run: (server) => server.call("GeneratePlan", [52]),
    state: (server) => sqlite(server.dbPath, PLAN_STATE),
    files: (server) => [server.dbPath],
  },
  {
    name: "period regeneration",
    setUp: setUpPlan,
    prepare: addWeeklyBill,
    run: (server) => server.call("RegeneratePeriod", [0]),
    state: (server) => sqlite(server.dbPath, PLAN_STATE),
    files: (server) => [server.dbPath],
  },
  {
    // Back and forth between the default database and a second one; the
    // choice lives in config.json, which names the database the next start opens.
    name: "database switch",
    setUp: async (server) => {
      await seedHousehold(server);
      sqlite(server.dbPath, `VACUUM INTO '${secondDatabase(server)}'`);
    },
    prepare: async () => {},
    run: (server, round) => server.call("SwitchDatabase", [round % 2 === 0 ? secondDatabase(server) : server.dbPath]),
    state: (server) => {
      const config = path.join(server.configHome, "Fenrow", "config.json");
      return existsSync(config) ? JSON.parse(readFileSync(config, "utf8")).dbPath : "";
    },
    files: (server) => [server.dbPath, secondDatabase(server)],
  },
  {
    name: "entry save with attachments",
    setUp: addCollector,
    prepare: async () => {},
    run: (server, round) => server.call("SaveNegotiationEntry", entryWithAttachments(round)),
    afterOf: (before, round) => {
      const [entries, names] = before.split("|");
      const added = Array.from({ length: ATTACHMENTS_PER_ENTRY }, (_, k) => `r${round}-${k}.txt`);
      return `${Number(entries) + 1}|${[...(names ? names.split(",") : []), ...added].sort().join(",")}`;
    },
    state: (server) => sqlite(server.dbPath, ENTRY_STATE),
    files: (server) => [server.dbPath],
  },
  {
    // A received copy is listed with the household's databases: a kill may
    // leave no file behind, never a part of one.
    name: "import of a received database",
    setUp: async (server) => {
      // Scans that do not compress make a package that takes a while to write out.
      await addCollector(server);
      for (let round = 0; round < 2; round++) {
        await server.call("SaveNegotiationEntry", entryWithAttachments(round, randomBytes(1_000_000).toString("hex")));
      }
      transferPackage = ((await server.call("PrepareTransfer")) as { data: string }).data;
    },
    prepare: async () => {},
    run: (server) => server.call("ImportTransfer", [transferPackage]),
    afterOf: (before) => String(Number(before) + 1),
    state: (server) => String(receivedFiles(server).length),
    files: (server) => [server.dbPath, ...receivedFiles(server)],
  },
];

describe("a Fenrow killed in the middle of a change", () => {
  let server: FenrowServer | undefined;
  let home = "";

  afterAll(async () => {
    await server?.stop();
    if (home) await rm(home, { recursive: true, force: true });
  });

  it.each(CHANGES)("leaves the $name wholly done or not done at all", async (change) => {
    home = await mkdtemp(path.join(os.tmpdir(), "fenrow-crash-"));
    server = await startServer({ home });
    await change.setUp(server);
    let started = performance.now();
    await change.run(server, -2);
    await change.run(server, -1);
    const duration = (performance.now() - started) / 2;

    let pending: { before: string; killed: string; round: number } | undefined;
    const outcomes = { before: 0, after: 0, midWrite: 0 };
    for (let round = 0; round <= KILLS_PER_CHANGE; round++) {
      if (pending) {
        // This server opened the file again; finishing the change shows where
        // the killed one was heading.
        expect(await server.call("IsReady")).toBe(true);
        let after: string;
        if (change.afterOf) {
          after = change.afterOf(pending.before, pending.round);
        } else {
          await change.run(server, pending.round);
          after = change.state(server);
        }
        expect([pending.before, after], `round ${pending.round}`).toContain(pending.killed);
        outcomes[pending.killed === pending.before ? "before" : "after"] += 1;
      }
      if (round === KILLS_PER_CHANGE) break;

      await change.prepare(server, round);
      const before = change.state(server);
      const call = change.run(server, round).catch(() => undefined);
      // Rarely right away: a kill before the request arrives tells little.
      await new Promise((resolve) => setTimeout(resolve, (0.2 + 0.8 * Math.random()) * duration));
      process.kill(server.pid, "SIGKILL");
      await Promise.all([server.exited, call]);

      for (const file of change.files(server)) {
        if (existsSync(`${file}-journal`)) outcomes.midWrite += 1;
        expect(sqlite(file, "PRAGMA integrity_check"), `round ${round}: ${file}`).toBe("ok");
      }
      pending = { before, killed: change.state(server), round };
      server = await startServer({ home });
    }
    console.log(
      `${change.name}: ${KILLS_PER_CHANGE} kills (${outcomes.midWrite} with a transaction open), ` +
        `change takes ${duration.toFixed(0)} ms; found ${outcomes.before} before, ${outcomes.after} after`,
    );
    await server.stop();
    server = undefined;
    await rm(home, { recursive: true, force: true });
    home = "";
  });
});
