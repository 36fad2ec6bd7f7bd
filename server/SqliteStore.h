#pragma once
// The embedded default store: one SQLite file in WAL mode, one writer connection and a small pool of
// reader connections, prepared statements only. The schema version lives in the file (user_version).

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/LeaderboardStore.h"

namespace lbserver {

struct SqliteOptions {
    std::string path;        // database file; created when missing
    int readerCount = 8;     // connections that serve downloads in parallel
    bool fullSync = false;   // fsync every commit (survives power loss, not only a process crash)
};

class SqliteStore final : public LeaderboardStore {
public:
    /// Opens or creates the database; empty (with a log line) when the file cannot be used, for
    /// example when it was written by a newer schema.
    static std::unique_ptr<SqliteStore> open(const SqliteOptions& options);
    ~SqliteStore() override;

    bool saveProfile(std::string_view appId, std::string_view uid, const PlayerInfo& profile) override;
    bool saveNick(std::string_view appId, std::string_view uid, std::string_view nick) override;
    bool submitScore(const BoardKey& board, std::string_view uid, std::int32_t score,
                     const PlayerInfo& profile) override;
    std::optional<RankingPage> ranking(const BoardKey& board, std::string_view uid, int start, int end) override;

    /// The schema version this build writes.
    static constexpr int kSchemaVersion = 1;

private:
    struct Connection;
    class ReaderLease;
    SqliteStore();

    std::mutex writerMutex_;
    std::unique_ptr<Connection> writer_;
    std::int64_t lastReached_ = 0;  // order in which scores were reached; breaks ties

    std::mutex readersMutex_;
    std::condition_variable readerReturned_;
    std::vector<std::unique_ptr<Connection>> idleReaders_;
};

}  // namespace lbserver
