#pragma once
// One SQLite connection of the store with its prepared statements, and a guard for one use of a
// prepared statement. Internal to SqliteStore.

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "server/LeaderboardStore.h"

namespace lbserver::sqlite {

/// The schema this build writes, recorded in the file's user_version.
inline constexpr int kSchemaVersion = 1;

/// Creates the tables and index of a new file and sets its version.
extern const char* const kCreateSchema;
/// Writes the version again: the start's proof that the file can be written.
extern const char* const kRecordSchemaVersion;

/// Adds the verified marks to a file of either kind: a table beside the others, which servers
/// that keep no marks never read, so the schema version stays.
extern const char* const kCreateVerifiedMarks;

enum Statement {
    kBeginWrite,
    kCommit,
    kRollback,
    kUpsertProfile,
    kUpsertNick,
    kUpsertScore,
    kBeginRead,
    kEndRead,
    kStanding,
    kProfile,
    kPage,
    kPageTies,
    kPageBelow,
    kBoardStandings,
    kMarkVerified,
    kVerifiedStanding,
    kVerifiedAhead,
    kVerifiedPage,
    kStatementCount
};

struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

/// One use of a prepared statement: binds, steps, and resets it when it goes out of scope.
class Use {
public:
    explicit Use(sqlite3_stmt* statement) : statement_(statement) {}
    ~Use() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

    Use& text(int index, std::string_view value);
    Use& blob(int index, std::string_view value);
    Use& integer(int index, std::int64_t value);
    /// Binds the board's application id, tag and week to ?1, ?2 and ?3.
    Use& board(const BoardKey& key) { return text(1, key.appId).text(2, key.tag).text(3, key.week); }

    /// SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return sqlite3_step(statement_); }
    bool run() { return step() == SQLITE_DONE; }

    std::int64_t integerAt(int column) const { return sqlite3_column_int64(statement_, column); }
    std::string textAt(int column) const;

private:
    sqlite3_stmt* statement_;
};

struct Connection {
    std::unique_ptr<sqlite3, DatabaseCloser> db;
    std::array<std::unique_ptr<sqlite3_stmt, StatementFinalizer>, kStatementCount> statements;

    /// Opens the file (creating it when `create`), with a busy time-out; empty with a log line.
    static std::unique_ptr<Connection> open(const std::string& path, bool create);

    sqlite3_stmt* operator[](Statement which) const { return statements[which].get(); }
    /// Prepares the listed statements for repeated use; false with a log line.
    bool prepare(std::initializer_list<Statement> which);
    /// Runs SQL text without parameters; false with a log line.
    bool execute(const char* sql) const;
    /// The first column of the first row of a query without parameters.
    std::optional<std::int64_t> queryInteger(const char* sql) const;
    void logError(const char* what) const;
};

}  // namespace lbserver::sqlite
