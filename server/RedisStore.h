#pragma once
// The store for deployments that outgrow one machine: many server processes share one Redis.
// Each board is a sorted set, each profile a hash; all keys of one application share a hash tag,
// so a submission (profile and score) is one atomic script.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/ConnectionPool.h"
#include "server/LeaderboardStore.h"

struct redisReply;

namespace lbserver {

/// Where Redis is and how the store talks to it.
struct RedisOptions {
    std::string host = "127.0.0.1";
    int port = 6379;
    int connectionCount = 8;  // requests served in parallel
    int timeoutMs = 2000;     // connect and command time-out
    std::string password;     // sent with AUTH when set; never logged
    /// Whole-board downloads read their rows' verified marks with one ZMSCORE when Redis has it
    /// (6.2 and later); off, or on an older Redis, with one ZSCORE per row.
    bool marksInOneCommand = true;
};

/// The leaderboard store over Redis; each call borrows one connection from the pool.
class RedisStore final : public LeaderboardStore {
public:
    /// Connects (with AUTH when a password is set) and checks that the server answers; empty with a
    /// log line otherwise.
    static std::unique_ptr<RedisStore> open(const RedisOptions& options);
    ~RedisStore() override;

    bool saveProfile(std::string_view appId, std::string_view uid, const PlayerInfo& profile) override;
    bool saveNick(std::string_view appId, std::string_view uid, std::string_view nick) override;
    bool submitScore(const BoardKey& board, std::string_view uid, std::int32_t score,
                     const PlayerInfo& profile) override;
    std::optional<RankingPage> ranking(const BoardKey& board, std::string_view uid, int start,
                                       int end) override;
    std::optional<bool> markVerified(const BoardKey& board, std::string_view uid, std::int32_t score) override;
    std::optional<RankingPage> verifiedRanking(const BoardKey& board, std::string_view uid, int start,
                                               int end) override;

private:
    class Connection;
    class WindowGuesses;
    struct RowDetail {
        PlayerInfo profile;
        bool verified = false;
    };
    /// The pool's connection, connected; null when Redis cannot be reached.
    static Connection* connected(ConnectionPool<Connection>::Lease& lease);
    explicit RedisStore(RedisOptions options);
    /// The own record and the rows of the whole board, or of its verified entries alone.
    std::optional<RankingPage> page(const BoardKey& board, bool verifiedOnly, std::string_view uid, int start,
                                    int end);
    /// Appends the reads of the rows' details: an HMGET per row for the profile and, on the whole
    /// board, the verified marks (one ZMSCORE, or a ZSCORE per row on an older Redis).
    void appendDetailReads(Connection& connection, const BoardKey& board, bool verifiedOnly,
                           const std::vector<std::string>& uids) const;
    /// How many replies those reads give for `rows` rows.
    size_t detailReplyCount(bool verifiedOnly, size_t rows) const;
    /// Reads their replies back into `details`, by device id; false when they are malformed.
    bool readDetails(const redisReply* const* replies, bool verifiedOnly, const std::vector<std::string>& uids,
                     std::unordered_map<std::string, RowDetail>& details) const;

    RedisOptions options_;
    bool marksInOneCommand_ = false;
    std::unique_ptr<WindowGuesses> guesses_;
    ConnectionPool<Connection> pool_;
};

}  // namespace lbserver
