#include "server/SqliteStore.h"

#include <sqlite3.h>

#include <array>

#include "engine/core/Log.h"

namespace lbserver {
namespace {

constexpr const char* kTag = "server";
constexpr int kBusyTimeoutMs = 5000;

constexpr const char* kCreateSchema = R"sql(
CREATE TABLE players(
  app TEXT NOT NULL, uid BLOB NOT NULL, nick TEXT NOT NULL, other TEXT NOT NULL,
  PRIMARY KEY (app, uid)) WITHOUT ROWID;
CREATE TABLE scores(
  app TEXT NOT NULL, tag TEXT NOT NULL, week TEXT NOT NULL, uid BLOB NOT NULL,
  score INTEGER NOT NULL, reached INTEGER NOT NULL,
  PRIMARY KEY (app, tag, week, uid)) WITHOUT ROWID;
CREATE INDEX scores_by_rank ON scores(app, tag, week, score DESC, reached);
PRAGMA user_version = 1;
)sql";

enum Statement {
    kBeginWrite,
    kCommit,
    kRollback,
    kUpsertProfile,
    kUpsertNick,
    kUpsertScore,
    kBeginRead,
    kEndRead,
    kOwnScore,
    kOwnProfile,
    kCountAhead,
    kPage,
    kStatementCount
};

constexpr std::array<const char*, kStatementCount> kStatementSql = {
    "BEGIN IMMEDIATE",
    "COMMIT",
    "ROLLBACK",
    "INSERT INTO players(app, uid, nick, other) VALUES (?1, ?2, ?3, ?4) "
    "ON CONFLICT (app, uid) DO UPDATE SET nick = excluded.nick, other = excluded.other",
    "INSERT INTO players(app, uid, nick, other) VALUES (?1, ?2, ?3, '') "
    "ON CONFLICT (app, uid) DO UPDATE SET nick = excluded.nick",
    "INSERT INTO scores(app, tag, week, uid, score, reached) VALUES (?1, ?2, ?3, ?4, ?5, ?6) "
    "ON CONFLICT (app, tag, week, uid) DO UPDATE SET score = excluded.score, reached = excluded.reached "
    "WHERE excluded.score > scores.score",
    "BEGIN",
    "COMMIT",
    "SELECT score, reached FROM scores WHERE app = ?1 AND tag = ?2 AND week = ?3 AND uid = ?4",
    "SELECT nick, other FROM players WHERE app = ?1 AND uid = ?2",
    "SELECT (SELECT COUNT(*) FROM scores WHERE app = ?1 AND tag = ?2 AND week = ?3 AND score > ?4)"
    " + (SELECT COUNT(*) FROM scores WHERE app = ?1 AND tag = ?2 AND week = ?3 AND score = ?4"
    " AND reached < ?5)",
    "SELECT s.uid, s.score, coalesce(p.nick, ''), coalesce(p.other, '') FROM scores AS s "
    "LEFT JOIN players AS p ON p.app = s.app AND p.uid = s.uid "
    "WHERE s.app = ?1 AND s.tag = ?2 AND s.week = ?3 ORDER BY s.score DESC, s.reached LIMIT ?4 OFFSET ?5",
};

struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

// One use of a prepared statement: binds, steps, and resets it when it goes out of scope.
class Use {
public:
    explicit Use(sqlite3_stmt* statement) : statement_(statement) {}
    ~Use() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

    Use& text(int index, std::string_view value) {
        sqlite3_bind_text(statement_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Use& blob(int index, std::string_view value) {
        sqlite3_bind_blob(statement_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Use& integer(int index, std::int64_t value) {
        sqlite3_bind_int64(statement_, index, value);
        return *this;
    }
    Use& board(const BoardKey& key) { return text(1, key.appId).text(2, key.tag).text(3, key.week); }

    /// SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return sqlite3_step(statement_); }
    bool run() { return step() == SQLITE_DONE; }

    std::int64_t integerAt(int column) const { return sqlite3_column_int64(statement_, column); }
    std::string textAt(int column) const {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column));
        return bytes ? std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(statement_, column))) : "";
    }

private:
    sqlite3_stmt* statement_;
};

}  // namespace

struct SqliteStore::Connection {
    std::unique_ptr<sqlite3, DatabaseCloser> db;
    std::array<std::unique_ptr<sqlite3_stmt, StatementFinalizer>, kStatementCount> statements;

    sqlite3_stmt* operator[](Statement which) const { return statements[which].get(); }

    void logError(const char* what) const {
        engine::logFormat(engine::LogLevel::Error, kTag, "sqlite %s: %s", what, sqlite3_errmsg(db.get()));
    }

    bool execute(const char* sql) const {
        char* message = nullptr;
        if (sqlite3_exec(db.get(), sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
        engine::logFormat(engine::LogLevel::Error, kTag, "sqlite: %s", message ? message : "unknown error");
        sqlite3_free(message);
        return false;
    }

    std::optional<std::int64_t> queryInteger(const char* sql) const {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db.get(), sql, -1, &raw, nullptr) != SQLITE_OK) return std::nullopt;
        std::unique_ptr<sqlite3_stmt, StatementFinalizer> statement(raw);
        if (sqlite3_step(raw) != SQLITE_ROW) return std::nullopt;
        return sqlite3_column_int64(raw, 0);
    }

    static std::unique_ptr<Connection> open(const std::string& path, bool create) {
        auto connection = std::make_unique<Connection>();
        sqlite3* raw = nullptr;
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
        const int result = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
        connection->db.reset(raw);
        if (result != SQLITE_OK) {
            engine::logFormat(engine::LogLevel::Error, kTag, "cannot open database %s: %s", path.c_str(),
                              raw ? sqlite3_errmsg(raw) : sqlite3_errstr(result));
            return nullptr;
        }
        sqlite3_busy_timeout(raw, kBusyTimeoutMs);
        return connection;
    }

    bool prepare(std::initializer_list<Statement> which) {
        for (Statement s : which) {
            sqlite3_stmt* raw = nullptr;
            if (sqlite3_prepare_v3(db.get(), kStatementSql[s], -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) !=
                SQLITE_OK) {
                logError("prepare");
                return false;
            }
            statements[s].reset(raw);
        }
        return true;
    }
};

class SqliteStore::ReaderLease {
public:
    explicit ReaderLease(SqliteStore& store) : store_(store) {
        std::unique_lock lock(store_.readersMutex_);
        store_.readerReturned_.wait(lock, [this] { return !store_.idleReaders_.empty(); });
        connection_ = std::move(store_.idleReaders_.back());
        store_.idleReaders_.pop_back();
    }
    ~ReaderLease() {
        {
            std::lock_guard lock(store_.readersMutex_);
            store_.idleReaders_.push_back(std::move(connection_));
        }
        store_.readerReturned_.notify_one();
    }
    ReaderLease(const ReaderLease&) = delete;
    ReaderLease& operator=(const ReaderLease&) = delete;
    Connection& operator*() const { return *connection_; }

private:
    SqliteStore& store_;
    std::unique_ptr<Connection> connection_;
};

SqliteStore::SqliteStore() = default;
SqliteStore::~SqliteStore() = default;

std::unique_ptr<SqliteStore> SqliteStore::open(const SqliteOptions& options) {
    std::unique_ptr<SqliteStore> store(new SqliteStore());
    store->writer_ = Connection::open(options.path, true);
    if (!store->writer_) return nullptr;
    Connection& writer = *store->writer_;
    if (!writer.execute("PRAGMA journal_mode = WAL") ||
        !writer.execute(options.fullSync ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL")) {
        return nullptr;
    }
    const std::optional<std::int64_t> version = writer.queryInteger("PRAGMA user_version");
    if (!version) {
        writer.logError("reading the schema version");
        return nullptr;
    }
    if (*version == 0) {
        if (!writer.execute("BEGIN IMMEDIATE")) return nullptr;
        if (!writer.execute(kCreateSchema) || !writer.execute("COMMIT")) {
            writer.execute("ROLLBACK");
            return nullptr;
        }
    } else if (*version != kSchemaVersion) {
        engine::logFormat(engine::LogLevel::Error, kTag, "database %s has schema version %lld; this server reads %d",
                          options.path.c_str(), static_cast<long long>(*version), kSchemaVersion);
        return nullptr;
    }
    if (!writer.prepare({kBeginWrite, kCommit, kRollback, kUpsertProfile, kUpsertNick, kUpsertScore})) return nullptr;
    store->lastReached_ = writer.queryInteger("SELECT coalesce(max(reached), 0) FROM scores").value_or(0);

    for (int i = 0; i < std::max(1, options.readerCount); ++i) {
        auto reader = Connection::open(options.path, false);
        if (!reader || !reader->execute("PRAGMA query_only = ON") ||
            !reader->prepare({kBeginRead, kEndRead, kOwnScore, kOwnProfile, kCountAhead, kPage})) {
            return nullptr;
        }
        store->idleReaders_.push_back(std::move(reader));
    }
    return store;
}

bool SqliteStore::saveProfile(std::string_view appId, std::string_view uid, const PlayerInfo& profile) {
    std::lock_guard lock(writerMutex_);
    if (Use((*writer_)[kUpsertProfile]).text(1, appId).blob(2, uid).text(3, profile.nick)
            .text(4, profile.other).run()) {
        return true;
    }
    writer_->logError("saving a profile");
    return false;
}

bool SqliteStore::saveNick(std::string_view appId, std::string_view uid, std::string_view nick) {
    std::lock_guard lock(writerMutex_);
    if (Use((*writer_)[kUpsertNick]).text(1, appId).blob(2, uid).text(3, nick).run()) return true;
    writer_->logError("saving a name");
    return false;
}

bool SqliteStore::submitScore(const BoardKey& board, std::string_view uid, std::int32_t score,
                              const PlayerInfo& profile) {
    std::lock_guard lock(writerMutex_);
    Connection& writer = *writer_;
    if (!Use(writer[kBeginWrite]).run()) {
        writer.logError("starting a submission");
        return false;
    }
    const bool stored =
        Use(writer[kUpsertProfile]).text(1, board.appId).blob(2, uid).text(3, profile.nick).text(4, profile.other)
            .run() &&
        Use(writer[kUpsertScore]).board(board).blob(4, uid).integer(5, score).integer(6, lastReached_ + 1).run() &&
        Use(writer[kCommit]).run();
    if (!stored) {
        writer.logError("storing a submission");
        Use(writer[kRollback]).run();
        return false;
    }
    ++lastReached_;
    return true;
}

std::optional<RankingPage> SqliteStore::ranking(const BoardKey& board, std::string_view uid, int start, int end) {
    ReaderLease lease(*this);
    Connection& reader = *lease;
    // One read transaction, so the own record and the rows come from the same snapshot.
    if (!Use(reader[kBeginRead]).run()) {
        reader.logError("starting a download");
        return std::nullopt;
    }
    RankingPage page;
    bool ok = true;
    {
        Use own(reader[kOwnScore]);
        own.board(board).blob(4, uid);
        const int result = own.step();
        ok = result == SQLITE_ROW || result == SQLITE_DONE;
        if (result == SQLITE_ROW) {
            page.own.best = own.integerAt(0);
            Use ahead(reader[kCountAhead]);
            ahead.board(board).integer(4, page.own.best).integer(5, own.integerAt(1));
            ok = ahead.step() == SQLITE_ROW;
            if (ok) page.own.rank = ahead.integerAt(0) + 1;
        }
    }
    if (ok) {
        Use profile(reader[kOwnProfile]);
        profile.text(1, board.appId).blob(2, uid);
        const int result = profile.step();
        ok = result == SQLITE_ROW || result == SQLITE_DONE;
        if (result == SQLITE_ROW) page.own.profile = PlayerInfo{profile.textAt(0), profile.textAt(1)};
    }
    if (ok && end > start) {
        Use rows(reader[kPage]);
        rows.board(board).integer(4, end - start).integer(5, start);
        int result = SQLITE_ROW;
        while ((result = rows.step()) == SQLITE_ROW) {
            page.rows.push_back(RankedRow{rows.textAt(0), rows.integerAt(1), PlayerInfo{rows.textAt(2), rows.textAt(3)}});
        }
        ok = result == SQLITE_DONE;
    }
    if (!ok) reader.logError("reading a ranking");
    Use(reader[kEndRead]).run();
    if (!ok) return std::nullopt;
    return page;
}

}  // namespace lbserver
