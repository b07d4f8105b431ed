// How long reading the whole negotiation tree takes for a heavy user (200
// collectors, 5,000 timeline entries, 2,000 attachments of 1 MB each), next
// to the floor for the same work: the same rows read by plain queries without
// building any record. Both run on one database file in the temporary folder.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/scratch_database.hpp"
#include "negotiations/negotiation_tree.hpp"
#include "store/schema.hpp"
#include "util/uuid.hpp"

namespace fenrow {
namespace {

// These counts both build the rows and check the tree: 200 negotiations, with the 5,000 entries
// spread 25 to each.
constexpr int kNegotiations = 200;
constexpr int kEntries = 5000;
constexpr int kAttachments = 2000;
// 1 << 20 is 1,048,576 bytes, so the 2,000 attachment blobs total about 2.1 GB of zeros made by
// zeroblob.
constexpr int kAttachmentBytes = 1 << 20;

using bench::check;

// Passes any failure to check, labelled with what and the connection's error; error() is read only
// when the statement failed.
void run(Connection& db, const std::string& sql, const std::string& what) {
    auto done = db.exec(sql);
    check(done.ok(), what + ": " + (done.ok() ? "" : done.error()));
}

// Fills the tables with SQL alone; every fourth attachment has an 8 KB preview.
void fillNegotiations(Connection& db) {
    run(db, "BEGIN", "begin");
    // The recursive CTE counts i from 0 to 199, giving ids n0 to n199; updated_at cycles through
    // February, so i = 30 gives 1 + 30 % 28 = 3 and 2025-02-03.
    run(db,
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " +
            std::to_string(kNegotiations) +
            ") INSERT INTO negotiations (id, person, collector, status, notes, created_at, updated_at)"
            " SELECT 'n' || i, 'Ann', 'Collector ' || i, 'open', 'Notes about the case', "
            "'2025-01-01T10:00:00Z', printf('2025-02-%02dT10:00:00Z', 1 + i % 28) FROM n",
        "negotiations");
    // Crossing every negotiation with k = 0 and k = 1 gives two accounts each, 400 in all, with
    // ids such as n5-a1.
    run(db,
        "INSERT INTO negotiation_accounts (id, negotiation_id, original_creditor, reference, claimed, sort_order,"
        " created_at) SELECT id || '-a' || k, id, 'Bank ' || k, 'REF-' || k, 100 * k, k, created_at"
        " FROM negotiations, (SELECT 0 AS k UNION ALL SELECT 1)",
        "accounts");
    // Entry i belongs to negotiation i % 200, and its date cycles through months and days, so i =
    // 13 gives 2025-02-14.
    run(db,
        "WITH RECURSIVE e(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM e WHERE i + 1 < " + std::to_string(kEntries) +
            ") INSERT INTO negotiation_entries (id, negotiation_id, date, direction, channel, summary, created_at)"
            " SELECT 'e' || i, 'n' || (i % " + std::to_string(kNegotiations) +
            "), printf('2025-%02d-%02d', 1 + i % 12, 1 + i % 28), 'them', 'letter', 'They wrote about the balance',"
            " '2025-01-01T10:00:00.5Z' FROM e",
        "entries");
    // Attachment i points at entry e-i and at negotiation i % 200, the same negotiation as that
    // entry, so every attachment sits on an entry; thumb is NULL unless i is a multiple of 4,
    // which gives 500 previews.
    run(db,
        "WITH RECURSIVE a(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM a WHERE i + 1 < " +
            std::to_string(kAttachments) +
            ") INSERT INTO negotiation_attachments (id, negotiation_id, entry_id, name, mime, size, data, thumb,"
            " created_at) SELECT 'a' || i, 'n' || (i % " + std::to_string(kNegotiations) + "), 'e' || i, "
            "'scan ' || i || '.pdf', 'application/pdf', " + std::to_string(kAttachmentBytes) + ", zeroblob(" +
            std::to_string(kAttachmentBytes) +
            "), CASE WHEN i % 4 = 0 THEN zeroblob(8192) END, '2025-01-01T10:00:00.' || (i + 1) || 'Z' FROM a",
        "attachments");
    run(db, "COMMIT", "commit");
}

// The benchmark's database, filled once for every benchmark.
struct NegotiationsDatabase : bench::ScratchDatabase {
    // The filling runs in the constructor, so it happens once, when scratch first builds the
    // object.
    NegotiationsDatabase() : ScratchDatabase("negotiations.db") {
        database->use([](Connection& db) { fillNegotiations(db); });
    }
};

NegotiationsDatabase& scratch() {
    // A function-local static, built on first use and shared by both benchmarks, keeps the long
    // fill out of every timing.
    static NegotiationsDatabase made;
    return made;
}

// Pages the connection had to fetch from the file since the last call.
std::int64_t pagesFetched(Connection& db) {
    int current = 0, highest = 0;
    // The last argument 1 resets the counter after reading it, so each call returns the cache
    // misses since the previous call.
    sqlite3_db_status(db.raw(), SQLITE_DBSTATUS_CACHE_MISS, &current, &highest, 1);
    return current;
}

// Set by the floor, which runs first; the tree reports its time as a multiple.
double floorSeconds = 0;

double secondsPerIteration(benchmark::State& state, std::chrono::steady_clock::duration total) {
    return std::chrono::duration<double>(total).count() / static_cast<double>(state.iterations());
}

// The same rows by plain queries: every column read as text, nothing kept.
void BM_NegotiationsFloorPlainQueries(benchmark::State& state) {
    // Each query is paired with how many of its columns the loop reads.
    static const struct {
        const char* sql;
        int columns;
    } kQueries[] = {
        {"SELECT id, person, collector, reference, original_creditor, claimed, status, next_step, phone, email,"
         " address, notes, created_at, updated_at FROM negotiations ORDER BY updated_at DESC, collector",
         14},
        {"SELECT negotiation_id, id, original_creditor, reference, claimed, resolved FROM negotiation_accounts"
         " ORDER BY sort_order, created_at, rowid",
         6},
        {"SELECT id FROM negotiation_attachments WHERE length(thumb) > 0", 1},
        {"SELECT id, entry_id, name, mime, size, created_at FROM negotiation_attachments"
         " ORDER BY created_at, rowid",
         6},
        {"SELECT id, negotiation_id, account_id, date, direction, channel, summary, offer_amount, offer_payments,"
         " offer_status, deadline, deadline_label, deadline_done, created_at FROM negotiation_entries"
         " ORDER BY date DESC, created_at DESC, rowid DESC",
         14},
    };
    auto& db = scratch();
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        // The clock covers taking the connection through use as well as the queries, the same as
        // in the tree benchmark.
        const auto start = std::chrono::steady_clock::now();
        db.database->use([&](Connection& c) {
            std::size_t bytes = 0;
            for (const auto& q : kQueries) {
                auto query = c.prepare(q.sql);
                check(query.ok(), "preparing a floor query");
                while (*query->step()) {
                    // Every column is read as text and only the lengths are summed; DoNotOptimize
                    // on the sum keeps the reads from being dropped.
                    for (int column = 0; column < q.columns; ++column) bytes += query->text(column).size();
                }
            }
            benchmark::DoNotOptimize(bytes);
        });
        total += std::chrono::steady_clock::now() - start;
    }
    // Left here for BM_GetNegotiationsTree, which is registered after this benchmark.
    floorSeconds = secondsPerIteration(state, total);
}

void BM_GetNegotiationsTree(benchmark::State& state) {
    auto& db = scratch();
    std::size_t attachments = 0;
    std::int64_t pages = 0;
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        db.database->use([&](Connection& c) {
            // Called first only to reset the miss counter, so the next call counts
            // readNegotiations alone.
            pagesFetched(c);
            auto tree = readNegotiations(c);
            pages += pagesFetched(c);
            // Reset on each iteration, so the count reflects the last tree read; attachments are
            // reached only through entries.
            attachments = 0;
            for (const auto& n : tree) {
                for (const auto& e : n.entries) attachments += e.attachments.size();
            }
            benchmark::DoNotOptimize(tree);
        });
        total += std::chrono::steady_clock::now() - start;
    }
    // All 2,000 must turn up, since every attachment was given an existing entry.
    check(attachments == kAttachments, "listing every attachment");
    state.counters["attachments"] = static_cast<double>(attachments);
    // The mean number of pages fetched from the file per iteration.
    state.counters["pages_read"] = static_cast<double>(pages) / static_cast<double>(state.iterations());
    state.counters["tree_ms"] = secondsPerIteration(state, total) * 1000;
    // If the floor did not run first, floorSeconds is still 0 and the ratio is left out.
    if (floorSeconds > 0) state.counters["tree_x_floor"] = secondsPerIteration(state, total) / floorSeconds;
}

// The floor is registered first so floorSeconds is set before the tree runs; each runs for at
// least two seconds.
BENCHMARK(BM_NegotiationsFloorPlainQueries)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_GetNegotiationsTree)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace fenrow
