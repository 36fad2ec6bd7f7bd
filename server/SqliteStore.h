#pragma once
// The embedded default store: one SQLite file in WAL mode, prepared statements only, the schema
// version in the file (user_version). Writes from many threads are committed together (group
// commit: one transaction per batch, every caller answered after its batch is committed); ranks
// come from an in-memory index of the board.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/ConnectionPool.h"
#include "server/LeaderboardStore.h"
#include "server/ProcessLock.h"
#include "server/RankIndex.h"
#include "server/WalCheckpointer.h"

namespace lbserver {

namespace sqlite {
struct Connection;
}

/// Where the database is and how it is used.
struct SqliteOptions {
    std::string path;         // database file; created when missing
    int readerCount = 8;      // connections that serve downloads in parallel
    bool fullSync = false;    // fsync every commit (survives power loss, not only a process crash)
    size_t rankedBoards = 8;  // boards whose ranks are kept in memory at once
    size_t walRestartBytes = 64 << 20;  // a log this long is started over and cut back to this size
};

/// The leaderboard store over one SQLite file.
class SqliteStore final : public LeaderboardStore {
public:
    /// Opens or creates the database (mode 0600 under the server's umask); empty, with a log line,
    /// when the file cannot be used: another process serves it, it cannot be written, or it was
    /// written by a newer schema.
    static std::unique_ptr<SqliteStore> open(const SqliteOptions& options);
    ~SqliteStore() override;

    bool saveProfile(std::string_view appId, std::string_view uid, const PlayerInfo& profile) override;
    bool saveNick(std::string_view appId, std::string_view uid, std::string_view nick) override;
    bool submitScore(const BoardKey& board, std::string_view uid, std::int32_t score,
                     const PlayerInfo& profile) override;
    std::optional<RankingPage> ranking(const BoardKey& board, std::string_view uid, int start,
                                       int end) override;
    std::optional<bool> markVerified(const BoardKey& board, std::string_view uid, std::int32_t score) override;
    std::optional<RankingPage> verifiedRanking(const BoardKey& board, std::string_view uid, int start,
                                               int end) override;

    /// Reads a board's ranks into memory now, so that no download has to hold the writers back
    /// for it later; false when the read failed.
    bool loadRanks(const BoardKey& board);

private:
    struct Batch;
    struct PendingWrite;
    /// One caller's part of a transaction: runs statements on the writer, false on failure.
    using WriteStep = std::function<bool(sqlite::Connection& writer, Batch& batch)>;

    explicit SqliteStore(size_t rankedBoards);
    bool write(WriteStep step);
    bool commitBatch(const std::vector<PendingWrite*>& writes);
    bool ensureRanksLoaded(const BoardKey& board, const std::string& boardName);
    bool readRows(sqlite::Connection& reader, const BoardKey& board, const std::string& boardName, int start,
                  int end, std::vector<RankedRow>& rows);

    std::unique_ptr<ProcessLock> lock_;

    std::mutex queueMutex_;
    std::condition_variable queueChanged_;
    std::vector<PendingWrite*> queue_;
    bool batchRunning_ = false;

    std::mutex writerMutex_;
    std::unique_ptr<sqlite::Connection> writer_;
    std::int64_t lastReached_ = 0;  // order in which scores were reached; breaks ties

    ConnectionPool<sqlite::Connection> readers_;

    RankIndex ranks_;

    std::unique_ptr<sqlite::WalCheckpointer> checkpointer_;
};

}  // namespace lbserver
