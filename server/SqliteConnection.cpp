/*
 * Holds the SQL of the leaderboard store and the thin layer that runs it. A Connection is opened,
 * prepares the statements its role needs and hands them out by their Statement number; a Use then
 * binds values, steps and resets the statement on leaving scope. Statements must be finalized
 * before their database is closed, which Connection gets from declaring db ahead of statements, as
 * members are destroyed in reverse order. Nothing here locks, and connections are opened with
 * SQLITE_OPEN_NOMUTEX, so callers must let one thread at a time work with a connection.
 */
#include "server/SqliteConnection.h"

#include "engine/core/Log.h"

namespace lbserver::sqlite {
namespace {

constexpr const char* kTag = "server";
constexpr int kBusyTimeoutMs = 5000;

// A mark counts only while it holds the entry's best: a better score submitted later is unproved.
#define VERIFIED_JOIN(join)                                                                        \
    join " verified AS v ON v.app = s.app AND v.tag = s.tag AND v.week = s.week AND v.uid = s.uid " \
         "AND v.score = s.score "

// Indexed by Statement, so texts and enumerators have to stay in the same order. Ordering by score
// and then by reached puts whoever got to a score first ahead of the others who share it. The
// score upsert leaves the row alone unless the new score is higher, and still ends with
// SQLITE_DONE.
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
    "SELECT s.uid, s.score, coalesce(p.nick, ''), coalesce(p.other, ''), v.uid IS NOT NULL FROM scores AS s "
    "LEFT JOIN players AS p ON p.app = s.app AND p.uid = s.uid " VERIFIED_JOIN("LEFT JOIN")
    "WHERE s.app = ?1 AND s.tag = ?2 AND s.week = ?3 ORDER BY s.score DESC, s.reached LIMIT ?4 OFFSET ?5",
    "SELECT s.uid, s.score, coalesce(p.nick, ''), coalesce(p.other, ''), v.uid IS NOT NULL FROM scores AS s "
    "LEFT JOIN players AS p ON p.app = s.app AND p.uid = s.uid " VERIFIED_JOIN("LEFT JOIN")
    "WHERE s.app = ?1 AND s.tag = ?2 AND s.week = ?3 AND s.score = ?4 AND s.reached >= ?5 "
    "ORDER BY s.reached LIMIT ?6",
    "SELECT s.uid, s.score, coalesce(p.nick, ''), coalesce(p.other, ''), v.uid IS NOT NULL FROM scores AS s "
    "LEFT JOIN players AS p ON p.app = s.app AND p.uid = s.uid " VERIFIED_JOIN("LEFT JOIN")
    "WHERE s.app = ?1 AND s.tag = ?2 AND s.week = ?3 AND s.score < ?4 ORDER BY s.score DESC, s.reached LIMIT ?5",
    "SELECT score, reached FROM scores WHERE app = ?1 AND tag = ?2 AND week = ?3",
    "INSERT INTO verified(app, tag, week, uid, score) VALUES (?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT (app, tag, week, uid) DO UPDATE SET score = excluded.score",
    "SELECT s.score, s.reached FROM scores AS s " VERIFIED_JOIN("JOIN")
    "WHERE s.app = ?1 AND s.tag = ?2 AND s.week = ?3 AND s.uid = ?4",
    "SELECT count(*) FROM scores AS s " VERIFIED_JOIN("JOIN")
    "WHERE s.app = ?1 AND s.tag = ?2 AND s.week = ?3 AND (s.score > ?4 OR (s.score = ?4 AND s.reached < ?5))",
    "SELECT s.uid, s.score, coalesce(p.nick, ''), coalesce(p.other, ''), 1 FROM scores AS s "
    "LEFT JOIN players AS p ON p.app = s.app AND p.uid = s.uid " VERIFIED_JOIN("JOIN")
    "WHERE s.app = ?1 AND s.tag = ?2 AND s.week = ?3 ORDER BY s.score DESC, s.reached LIMIT ?4 OFFSET ?5",
};
#undef VERIFIED_JOIN

}  // namespace

const char* const kCreateVerifiedMarks =
    "CREATE TABLE IF NOT EXISTS verified("
    "app TEXT NOT NULL, tag TEXT NOT NULL, week TEXT NOT NULL, uid BLOB NOT NULL, score INTEGER NOT NULL, "
    "PRIMARY KEY (app, tag, week, uid)) WITHOUT ROWID";

// Meant to run inside a transaction of the caller, so that tables, index and version appear
// together or not at all. The index has the order the ranking pages ask for, and the version must
// match kSchemaVersion.
const char* const kCreateSchema = R"sql(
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

const char* const kRecordSchemaVersion = "PRAGMA user_version = 1";

// SQLite numbers parameters from 1 but result columns from 0. SQLITE_TRANSIENT makes it copy the
// bytes at once, so the value may be gone before step() runs.
Use& Use::text(int index, std::string_view value) {
    sqlite3_bind_text(statement_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return *this;
}

Use& Use::blob(int index, std::string_view value) {
    sqlite3_bind_blob(statement_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return *this;
}

Use& Use::integer(int index, std::int64_t value) {
    sqlite3_bind_int64(statement_, index, value);
    return *this;
}

// Reading the column as a blob gives the stored bytes with their length, so a uid containing zero
// bytes comes out whole. The pointer is null for NULL and for an empty blob; both become an empty
// string.
std::string Use::textAt(int column) const {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column));
    return bytes ? std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(statement_, column))) : "";
}

std::unique_ptr<Connection> Connection::open(const std::string& path, bool create) {
    auto connection = std::make_unique<Connection>();
    sqlite3* raw = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    const int result = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    // Even a failed open usually leaves a handle that must be closed and that carries the message
    // used below, so it gets its owner before the result is examined.
    connection->db.reset(raw);
    if (result != SQLITE_OK) {
        engine::logFormat(engine::LogLevel::Error, kTag, "cannot open database %s: %s", path.c_str(),
                          raw ? sqlite3_errmsg(raw) : sqlite3_errstr(result));
        return nullptr;
    }
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    return connection;
}

// A statement that is not listed stays null, so a connection must list whatever it will use. The
// tables named in the SQL have to exist by then.
bool Connection::prepare(std::initializer_list<Statement> which) {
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

bool Connection::execute(const char* sql) const {
    char* message = nullptr;
    if (sqlite3_exec(db.get(), sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    engine::logFormat(engine::LogLevel::Error, kTag, "sqlite: %s", message ? message : "unknown error");
    sqlite3_free(message);
    return false;
}

// Empty when the query fails and also when it has no row, in both cases without a log line; a NULL
// in the column reads as 0.
std::optional<std::int64_t> Connection::queryInteger(const char* sql) const {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db.get(), sql, -1, &raw, nullptr) != SQLITE_OK) return std::nullopt;
    std::unique_ptr<sqlite3_stmt, StatementFinalizer> statement(raw);
    if (sqlite3_step(raw) != SQLITE_ROW) return std::nullopt;
    return sqlite3_column_int64(raw, 0);
}

// The message describes the latest failure on the connection, so this must run before a further
// statement, such as a rollback, replaces it.
void Connection::logError(const char* what) const {
    engine::logFormat(engine::LogLevel::Error, kTag, "sqlite %s: %s", what, sqlite3_errmsg(db.get()));
}

}  // namespace lbserver::sqlite
