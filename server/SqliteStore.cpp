/*
 * Keeps leaderboards in one SQLite file and the order of loaded boards in memory, in ranks_.
 * Writes go through write(), where one thread commits the queued steps of several callers as a
 * single transaction and then brings ranks_ up to date. Downloads lease a reader connection and
 * read inside one transaction; ranking() takes the rank and the start of deep pages from ranks_,
 * while verifiedRanking() counts in the database. writerMutex_ guards the writer connection and
 * keeps commits, rank loading and the checkpointer's work apart; queueMutex_ guards the queue and
 * the state of its writes.
 */
#include "server/SqliteStore.h"

#include "engine/core/Log.h"
#include "server/SqliteConnection.h"

namespace lbserver {

using namespace sqlite;

namespace {

constexpr const char* kTag = "server";
constexpr std::chrono::milliseconds kCheckpointInterval{500};

// The separators keep the parts apart: "1" with "23" and "12" with "3" would otherwise give the
// same name. This holds as long as the parts contain no newline.
std::string boardName(const BoardKey& board) {
    return board.appId + '\n' + board.tag + '\n' + board.week;
}

// An empty result has two meanings, told apart by ok: true for a player without a score on the
// board, false for a read error. On the writer connection it also sees earlier steps of the batch
// that are not committed yet.
std::optional<Standing> standingOf(Connection& connection, const BoardKey& board, std::string_view uid,
                                   bool& ok) {
    Use standing(connection[kStanding]);
    standing.board(board).blob(4, uid);
    const int result = standing.step();
    ok = result == SQLITE_ROW || result == SQLITE_DONE;
    if (result != SQLITE_ROW) return std::nullopt;
    return Standing{standing.integerAt(0), standing.integerAt(1)};
}

// One read transaction, so the own record and the rows of a download come from the same snapshot.
bool beginDownload(Connection& reader) {
    // A plain BEGIN takes no snapshot in SQLite; the first SELECT after it does, and later reads
    // then see the same state.
    if (Use(reader[kBeginRead]).run()) return true;
    reader.logError("starting a download");
    return false;
}

// The player's own nickname and the rest of the profile, when there is one; false on a read error.
bool readOwnProfile(Connection& reader, const BoardKey& board, std::string_view uid, OwnRecord& own) {
    Use profile(reader[kProfile]);
    profile.text(1, board.appId).blob(2, uid);
    const int result = profile.step();
    if (result == SQLITE_ROW) own.profile = PlayerInfo{profile.textAt(0), profile.textAt(1)};
    return result == SQLITE_ROW || result == SQLITE_DONE;
}

}  // namespace

// What the steps of one transaction have gathered so far. It reaches lastReached_ and ranks_ after
// the commit, so a rollback just discards it.
struct SqliteStore::Batch {
    std::int64_t lastReached = 0;
    std::vector<StandingChange> changes;
};

// Lives on the stack of the thread that called write(), while the queue holds a pointer to it.
// That is sound because write() does not return before done is set. Both flags are accessed under
// queueMutex_.
struct SqliteStore::PendingWrite {
    WriteStep step;
    bool done = false;
    bool stored = false;
};

SqliteStore::SqliteStore(size_t rankedBoards) : ranks_(rankedBoards) {}

SqliteStore::~SqliteStore() = default;

std::unique_ptr<SqliteStore> SqliteStore::open(const SqliteOptions& options) {
    std::unique_ptr<SqliteStore> store(new SqliteStore(options.rankedBoards));
    std::string lockError;
    // Taken before the database is opened, so that a second server stops here without having
    // touched the file.
    store->lock_ = ProcessLock::acquire(options.path, lockError);
    if (!store->lock_) {
        engine::logFormat(engine::LogLevel::Error, kTag, "%s", lockError.c_str());
        return nullptr;
    }
    store->writer_ = Connection::open(options.path, true);
    if (!store->writer_) return nullptr;
    Connection& writer = *store->writer_;
    // SQLite may open a file read-only when writing is not permitted, although read-write was
    // asked for, so a successful open proves nothing yet.
    if (sqlite3_db_readonly(writer.db.get(), "main") == 1) {
        engine::logFormat(engine::LogLevel::Error, kTag, "database %s is read-only; the server must write it",
                          options.path.c_str());
        return nullptr;
    }
    // A board of 100,000 players takes some 20 MB; the default 2 MB page cache would keep rereading it.
    // Checkpoints run on a thread of their own (below), never inside a commit.
    if (!writer.execute("PRAGMA journal_mode = WAL") || !writer.execute("PRAGMA cache_size = -65536") ||
        !writer.execute("PRAGMA wal_autocheckpoint = 0") ||
        !writer.execute(("PRAGMA journal_size_limit = " + std::to_string(options.walRestartBytes)).c_str()) ||
        !writer.execute(options.fullSync ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL")) {
        engine::logFormat(engine::LogLevel::Error, kTag, "cannot use database %s (can its folder be written?)",
                          options.path.c_str());
        return nullptr;
    }
    // A new file reports version 0, which leads to the creation of the schema below. If such a
    // file already has tables of these names, CREATE TABLE fails and the file is refused.
    const std::optional<std::int64_t> version = writer.queryInteger("PRAGMA user_version");
    if (!version) {
        writer.logError("reading the schema version");
        return nullptr;
    }
    if (*version != 0 && *version != kSchemaVersion) {
        engine::logFormat(engine::LogLevel::Error, kTag,
                          "database %s has schema version %lld; this server reads %d", options.path.c_str(),
                          static_cast<long long>(*version), kSchemaVersion);
        return nullptr;
    }
    // A first write now: a file that cannot be written is refused at start, not on every request.
    if (!writer.execute("BEGIN IMMEDIATE")) return nullptr;
    // Tables and version are committed together, so a failure halfway leaves no file that carries
    // the version but lacks a table.
    if (!writer.execute(*version == 0 ? kCreateSchema : kRecordSchemaVersion) || !writer.execute("COMMIT")) {
        writer.execute("ROLLBACK");
        engine::logFormat(engine::LogLevel::Error, kTag, "cannot write database %s", options.path.c_str());
        return nullptr;
    }
    // The marks table has to exist before statements are prepared, here and on the readers,
    // because several of them name it.
    if (!writer.execute(kCreateVerifiedMarks) ||
        !writer.prepare({kBeginWrite, kCommit, kRollback, kUpsertProfile, kUpsertNick, kUpsertScore,
                         kStanding, kBoardStandings, kMarkVerified})) {
        return nullptr;
    }
    // Continues the numbering of earlier runs: if the highest number stored is 41, the next
    // improvement gets 42. An empty table starts at 1.
    store->lastReached_ = writer.queryInteger("SELECT coalesce(max(reached), 0) FROM scores").value_or(0);

    // At least one reader is opened, even for a count of 0 or less, since downloads need one. The
    // readers come after the schema, as they do not create the file and their statements need its
    // tables. A negative cache_size counts KiB, so this is 16 MiB for a reader.
    for (int i = 0; i < std::max(1, options.readerCount); ++i) {
        auto reader = Connection::open(options.path, false);
        if (!reader || !reader->execute("PRAGMA query_only = ON") ||
            !reader->execute("PRAGMA cache_size = -16384") ||
            !reader->prepare({kBeginRead, kEndRead, kStanding, kProfile, kPage, kPageTies, kPageBelow,
                              kVerifiedStanding, kVerifiedAhead, kVerifiedPage})) {
            return nullptr;
        }
        store->readers_.add(std::move(reader));
    }
    auto checkpointing = Connection::open(options.path, false);
    if (!checkpointing) return nullptr;
    SqliteStore* raw = store.get();
    // The callback runs the given work under writerMutex_, so it cannot overlap with a commit. The
    // raw pointer stays valid when the unique_ptr is returned, since the store itself does not
    // move.
    store->checkpointer_ = std::make_unique<WalCheckpointer>(
        std::move(checkpointing), kCheckpointInterval, options.walRestartBytes,
        [raw](const std::function<void()>& work) {
            std::lock_guard lock(raw->writerMutex_);
            work();
        });
    return store;
}

// Blocks until the step is committed or has failed. While thread A commits, B and C queue their
// writes and wait; when A is done, whichever wakes first takes both and commits them in one
// transaction, and the other finds its write done. The step may therefore run on another caller's
// thread, and it may capture the caller's locals by reference.
bool SqliteStore::write(WriteStep step) {
    PendingWrite pending{std::move(step)};
    std::unique_lock lock(queueMutex_);
    queue_.push_back(&pending);
    // Whoever finds no batch running commits everything queued so far, its own write included.
    while (!pending.done) {
        if (batchRunning_) {
            queueChanged_.wait(lock);
            continue;
        }
        batchRunning_ = true;
        std::vector<PendingWrite*> batch;
        batch.swap(queue_);
        // Released during the commit so that other threads can queue meanwhile; they form the next
        // batch.
        lock.unlock();
        const bool stored = commitBatch(batch);
        lock.lock();
        // The flags are set with the lock held: once an owner sees done it returns, and its
        // PendingWrite is gone.
        for (PendingWrite* write : batch) {
            write->stored = stored;
            write->done = true;
        }
        batchRunning_ = false;
        // Wakes everybody, because the waiters include owners of finished writes as well as one
        // that must take over the next batch.
        queueChanged_.notify_all();
    }
    return pending.stored;
}

// Stores the whole batch or nothing: one failing step rolls back the others too, and their callers
// also get false.
bool SqliteStore::commitBatch(const std::vector<PendingWrite*>& writes) {
    std::lock_guard lock(writerMutex_);
    Connection& writer = *writer_;
    if (!Use(writer[kBeginWrite]).run()) {
        writer.logError("starting a transaction");
        return false;
    }
    Batch batch{lastReached_, {}};
    bool stored = true;
    for (PendingWrite* write : writes) {
        if (!write->step(writer, batch)) {
            stored = false;
            break;
        }
    }
    stored = stored && Use(writer[kCommit]).run();
    if (!stored) {
        // Logged ahead of the rollback, which would replace the error message.
        writer.logError("storing a batch of writes");
        Use(writer[kRollback]).run();
        return false;
    }
    // Still under writerMutex_, so a board being loaded sees either neither the commit nor its
    // changes, or both. Applying the changes before the commit could leave ranks that the database
    // never stored.
    lastReached_ = batch.lastReached;
    ranks_.apply(batch.changes);
    return true;
}

bool SqliteStore::saveProfile(std::string_view appId, std::string_view uid, const PlayerInfo& profile) {
    return write([&](Connection& writer, Batch&) {
        return Use(writer[kUpsertProfile])
            .text(1, appId)
            .blob(2, uid)
            .text(3, profile.nick)
            .text(4, profile.other)
            .run();
    });
}

// For an unknown player this creates a profile whose other field is empty; for a known one that
// field keeps its value.
bool SqliteStore::saveNick(std::string_view appId, std::string_view uid, std::string_view nick) {
    return write([&](Connection& writer, Batch&) {
        return Use(writer[kUpsertNick]).text(1, appId).blob(2, uid).text(3, nick).run();
    });
}

// The profile is stored even when the score is no improvement. Take a best of 500 reached at 7 and
// a last number of 9: submitting 500 leaves row and numbering alone, while 600 is stored with
// number 10 and recorded as a change from (500, 7) to (600, 10).
bool SqliteStore::submitScore(const BoardKey& board, std::string_view uid, std::int32_t score,
                              const PlayerInfo& profile) {
    const std::string name = boardName(board);
    return write([&](Connection& writer, Batch& batch) {
        bool ok = true;
        // Read before the upsert overwrites it, since the ranks need the old standing to replace
        // it.
        const std::optional<Standing> before = standingOf(writer, board, uid, ok);
        if (!ok) return false;
        const Standing after{score, batch.lastReached + 1};
        if (!Use(writer[kUpsertProfile])
                 .text(1, board.appId)
                 .blob(2, uid)
                 .text(3, profile.nick)
                 .text(4, profile.other)
                 .run() ||
            !Use(writer[kUpsertScore])
                 .board(board)
                 .blob(4, uid)
                 .integer(5, after.score)
                 .integer(6, after.reached)
                 .run()) {
            return false;
        }
        // Must agree with the WHERE clause of the score upsert, or the ranks in memory would drift
        // from the table.
        if (!before || score > before->score) {
            batch.lastReached = after.reached;
            batch.changes.push_back(StandingChange{name, before, after});
        }
        return true;
    });
}

// Must not be called from a write step, which runs while writerMutex_ is already held.
bool SqliteStore::ensureRanksLoaded(const BoardKey& board, const std::string& name) {
    if (ranks_.isLoaded(name)) return true;
    // Writers wait while the board is read, so no committed change falls between the read and the index.
    std::lock_guard lock(writerMutex_);
    // Another thread may have loaded the board while this one waited for the lock.
    if (ranks_.isLoaded(name)) return true;
    return ranks_.load(name, [&](const std::function<void(Standing)>& add) {
        Use standings((*writer_)[kBoardStandings]);
        standings.board(board);
        int result = SQLITE_ROW;
        while ((result = standings.step()) == SQLITE_ROW)
            add(Standing{standings.integerAt(0), standings.integerAt(1)});
        // A read that broke off counts as a failure, because a partial board would give wrong
        // ranks.
        if (result != SQLITE_DONE) writer_->logError("loading a board's ranks");
        return result == SQLITE_DONE;
    });
}

bool SqliteStore::loadRanks(const BoardKey& board) {
    return ensureRanksLoaded(board, boardName(board));
}

// A deep window starts from the standing at its first position, looked up in memory, so that the
// index is entered right there instead of being walked from the top (OFFSET).
bool SqliteStore::readRows(Connection& reader, const BoardKey& board, const std::string& name, int start,
                           int end, std::vector<RankedRow>& rows) {
    // Appends to rows, so the two queries of a deep window add up to one list.
    auto collect = [&rows](Use& query) {
        int result = SQLITE_ROW;
        while ((result = query.step()) == SQLITE_ROW) {
            rows.push_back(RankedRow{query.textAt(0), query.integerAt(1),
                                     PlayerInfo{query.textAt(2), query.textAt(3)}, query.integerAt(4) != 0});
        }
        return result == SQLITE_DONE;
    };
    // Without a known standing, at the top or when none is found for the position, the page is
    // read with OFFSET.
    const std::optional<Standing> first =
        start > 0 && ensureRanksLoaded(board, name) ? ranks_.standingAt(name, start) : std::nullopt;
    if (!first) {
        Use page(reader[kPage]);
        page.board(board).integer(4, end - start).integer(5, start);
        return collect(page);
    }
    // Say the scores are 900, 800, 800, 800, 700, reached at 3, 5, 6, 9, 4, and positions 2 to 5
    // are wanted, the end excluded. The standing at 2 is (800, 6); this query gives the entries
    // reached at 6 and 9, which leaves 5 - 2 - 2 = 1 row, and the next query fills it with 700.
    // The subtraction relies on rows being empty at the start.
    Use ties(reader[kPageTies]);
    ties.board(board).integer(4, first->score).integer(5, first->reached).integer(6, end - start);
    if (!collect(ties)) return false;
    const int left = end - start - static_cast<int>(rows.size());
    if (left <= 0) return true;
    Use below(reader[kPageBelow]);
    below.board(board).integer(4, first->score).integer(5, left);
    return collect(below);
}

std::optional<RankingPage> SqliteStore::ranking(const BoardKey& board, std::string_view uid, int start,
                                                int end) {
    const std::string name = boardName(board);
    ConnectionPool<Connection>::Lease lease(readers_);
    Connection& reader = *lease;
    if (!beginDownload(reader)) return std::nullopt;
    RankingPage page;
    bool ok = true;
    // A player without a score here is no error: best and rank stay at their defaults, and profile
    // and rows are still read.
    const std::optional<Standing> own = standingOf(reader, board, uid, ok);
    if (ok && own) {
        page.own.best = own->score;
        // A second try covers a board dropped from memory, by downloads of other boards, just after loading.
        std::optional<std::int64_t> ahead;
        for (int attempt = 0; attempt < 2 && !ahead && ensureRanksLoaded(board, name); ++attempt) {
            ahead = ranks_.countAhead(name, *own);
        }
        // Without a count the download fails as a whole; the value_or below then sets a rank that
        // is not returned.
        ok = ahead.has_value();
        page.own.rank = ahead.value_or(0) + 1;
    }
    if (ok) ok = readOwnProfile(reader, board, uid, page.own);
    // An empty window gives the own record alone. The test also keeps a negative LIMIT, which
    // SQLite takes as no limit, out of the queries.
    if (ok && end > start) ok = readRows(reader, board, name, start, end, page.rows);
    if (!ok) reader.logError("reading a ranking");
    // Runs after errors too: the connection goes back to the pool, and a BEGIN inside an open
    // transaction would fail for its next user.
    Use(reader[kEndRead]).run();
    if (!ok) return std::nullopt;
    return page;
}

// Empty when the store failed, false when the score is not the player's current best, true when it
// was marked. With a best of 700, a proof for 650 gives false and writes nothing.
std::optional<bool> SqliteStore::markVerified(const BoardKey& board, std::string_view uid, std::int32_t score) {
    bool marked = false;
    const bool stored = write([&](Connection& writer, Batch&) {
        bool ok = true;
        const std::optional<Standing> best = standingOf(writer, board, uid, ok);
        if (!ok) return false;
        marked = best && best->score == score;
        // Nothing to mark still counts as success, since a false here would roll back the other
        // writes of the batch.
        return !marked || Use(writer[kMarkVerified]).board(board).blob(4, uid).integer(5, score).run();
    });
    if (!stored) return std::nullopt;
    return marked;
}

std::optional<RankingPage> SqliteStore::verifiedRanking(const BoardKey& board, std::string_view uid, int start,
                                                        int end) {
    ConnectionPool<Connection>::Lease lease(readers_);
    Connection& reader = *lease;
    if (!beginDownload(reader)) return std::nullopt;
    RankingPage page;
    // Verified entries are few and counted in the database; the in-memory ranks cover all entries.
    int result = SQLITE_DONE;
    {
        // The block resets both statements before the transaction ends; one still open would hold
        // its snapshot beyond the COMMIT.
        Use own(reader[kVerifiedStanding]);
        own.board(board).blob(4, uid);
        result = own.step();
        if (result == SQLITE_ROW) {
            page.own.best = own.integerAt(0);
            Use ahead(reader[kVerifiedAhead]);
            ahead.board(board).integer(4, own.integerAt(0)).integer(5, own.integerAt(1));
            // Takes over result, so the check below covers whichever query ran last. SQLITE_DONE
            // remains from the first query when the player has no verified entry.
            result = ahead.step();
            page.own.rank = ahead.integerAt(0) + 1;
        }
    }
    bool ok = result == SQLITE_ROW || result == SQLITE_DONE;
    if (ok) ok = readOwnProfile(reader, board, uid, page.own);
    if (ok && end > start) {
        Use rows(reader[kVerifiedPage]);
        rows.board(board).integer(4, end - start).integer(5, start);
        while ((result = rows.step()) == SQLITE_ROW) {
            page.rows.push_back(
                RankedRow{rows.textAt(0), rows.integerAt(1), PlayerInfo{rows.textAt(2), rows.textAt(3)}, true});
        }
        ok = result == SQLITE_DONE;
    }
    if (!ok) reader.logError("reading a verified ranking");
    Use(reader[kEndRead]).run();
    if (!ok) return std::nullopt;
    return page;
}

}  // namespace lbserver
