#include "server/RedisStore.h"

#include <hiredis.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/core/Log.h"

namespace lbserver {
namespace {

constexpr const char* kTag = "server";

// A board's sorted-set score packs the game score and the order in which it was reached:
// score * kTieSpan + (kTieSpan - 1 - reached). Scores fit 31 bits, so the packed value stays below
// 2^53 and exact in a double. Past kTieSpan - 1 improvements on one board, later ties fall back to
// the member order.
constexpr double kTieSpan = 2097152.0;  // 2^21

// Stores the profile and keeps the better score (ZADD GT), atomically.
// KEYS: board, reached counter, profile. ARGV: uid, score, tie span, nick, other.
constexpr const char* kSubmitScript = R"lua(
redis.call('HSET', KEYS[3], 'nick', ARGV[4], 'other', ARGV[5])
local span = tonumber(ARGV[3])
local reached = redis.call('INCR', KEYS[2])
if reached > span - 1 then reached = span - 1 end
local packed = tonumber(ARGV[2]) * span + (span - 1 - reached)
redis.call('ZADD', KEYS[1], 'GT', string.format('%.0f', packed), ARGV[1])
return 1
)lua";

struct ReplyFree {
    void operator()(redisReply* reply) const { freeReplyObject(reply); }
};
using ReplyPtr = std::unique_ptr<redisReply, ReplyFree>;
struct ContextFree {
    void operator()(redisContext* context) const { redisFree(context); }
};

std::string appPrefix(std::string_view appId) {
    return "sl:{" + std::string(appId) + "}:";
}
std::string boardKey(const BoardKey& b) {
    return appPrefix(b.appId) + "board:" + b.tag + ":" + b.week;
}
std::string reachedKey(const BoardKey& b) {
    return appPrefix(b.appId) + "reached:" + b.tag + ":" + b.week;
}
std::string profileKey(std::string_view appId, std::string_view uid) {
    return appPrefix(appId) + "player:" + std::string(uid);
}

std::string text(const redisReply* reply) {
    return reply && (reply->type == REDIS_REPLY_STRING || reply->type == REDIS_REPLY_STATUS)
               ? std::string(reply->str, reply->len)
               : std::string();
}

std::int64_t unpackScore(const redisReply* packed) {
    return static_cast<std::int64_t>(std::floor(std::strtod(text(packed).c_str(), nullptr) / kTieSpan));
}

bool isNil(const redisReply* reply) {
    return reply && reply->type == REDIS_REPLY_NIL;
}

// The profile from an HMGET nick other reply; empty when the hash does not exist.
std::optional<PlayerInfo> profileOf(const redisReply* reply) {
    if (!reply || reply->type != REDIS_REPLY_ARRAY || reply->elements != 2) return std::nullopt;
    if (isNil(reply->element[0]) && isNil(reply->element[1])) return std::nullopt;
    return PlayerInfo{text(reply->element[0]), text(reply->element[1])};
}

}  // namespace

// One connection; commands are pipelined: append several, then read their replies in order.
class RedisStore::Connection {
public:
    explicit Connection(const RedisOptions& options) : options_(options) {}

    bool ensureConnected() {
        if (context_ && !context_->err) return true;
        const timeval timeout{options_.timeoutMs / 1000, (options_.timeoutMs % 1000) * 1000};
        context_.reset(redisConnectWithTimeout(options_.host.c_str(), options_.port, timeout));
        if (!context_ || context_->err) {
            engine::logFormat(engine::LogLevel::Error, kTag, "cannot reach redis at %s:%d: %s",
                              options_.host.c_str(), options_.port,
                              context_ ? context_->errstr : "out of memory");
            context_.reset();
            return false;
        }
        redisSetTimeout(context_.get(), timeout);
        return true;
    }

    void append(const std::vector<std::string>& arguments) {
        std::vector<const char*> argv;
        std::vector<size_t> lengths;
        for (const std::string& argument : arguments) {
            argv.push_back(argument.data());
            lengths.push_back(argument.size());
        }
        redisAppendCommandArgv(context_.get(), static_cast<int>(argv.size()), argv.data(), lengths.data());
        ++pending_;
    }

    /// The replies of everything appended, in order; empty (and the connection dropped) on a
    /// transport failure or an error reply.
    std::optional<std::vector<ReplyPtr>> collect() {
        std::vector<ReplyPtr> replies;
        bool ok = true;
        for (; pending_ > 0; --pending_) {
            void* raw = nullptr;
            if (redisGetReply(context_.get(), &raw) != REDIS_OK || !raw) {
                engine::logFormat(engine::LogLevel::Error, kTag, "redis: %s", context_->errstr);
                context_.reset();
                pending_ = 0;
                return std::nullopt;
            }
            ReplyPtr reply(static_cast<redisReply*>(raw));
            if (reply->type == REDIS_REPLY_ERROR) {
                engine::logFormat(engine::LogLevel::Error, kTag, "redis: %s", reply->str);
                ok = false;
            }
            replies.push_back(std::move(reply));
        }
        if (!ok) return std::nullopt;
        return replies;
    }

private:
    const RedisOptions& options_;
    std::unique_ptr<redisContext, ContextFree> context_;
    int pending_ = 0;
};

RedisStore::Connection* RedisStore::connected(ConnectionPool<Connection>::Lease& lease) {
    return lease->ensureConnected() ? &*lease : nullptr;
}

RedisStore::RedisStore(RedisOptions options) : options_(std::move(options)) {}
RedisStore::~RedisStore() = default;

std::unique_ptr<RedisStore> RedisStore::open(const RedisOptions& options) {
    std::unique_ptr<RedisStore> store(new RedisStore(options));
    for (int i = 0; i < std::max(1, options.connectionCount); ++i) {
        store->pool_.add(std::make_unique<Connection>(store->options_));
    }
    ConnectionPool<Connection>::Lease lease(store->pool_);
    Connection* connection = connected(lease);
    if (!connection) return nullptr;
    // ZADD GT needs Redis 6.2; asking with it on a scratch key fails early on older servers.
    const std::string probe = "sl:probe";
    connection->append({"ZADD", probe, "GT", "1", "x"});
    connection->append({"DEL", probe});
    if (!connection->collect()) {
        engine::logLine(engine::LogLevel::Error, kTag, "redis does not support ZADD GT (needs 6.2 or later)");
        return nullptr;
    }
    return store;
}

bool RedisStore::saveProfile(std::string_view appId, std::string_view uid, const PlayerInfo& profile) {
    ConnectionPool<Connection>::Lease lease(pool_);
    Connection* connection = connected(lease);
    if (!connection) return false;
    connection->append({"HSET", profileKey(appId, uid), "nick", profile.nick, "other", profile.other});
    return connection->collect().has_value();
}

bool RedisStore::saveNick(std::string_view appId, std::string_view uid, std::string_view nick) {
    ConnectionPool<Connection>::Lease lease(pool_);
    Connection* connection = connected(lease);
    if (!connection) return false;
    const std::string key = profileKey(appId, uid);
    // HSETNX first: a player unknown so far gets an empty country, a known one keeps theirs.
    connection->append({"MULTI"});
    connection->append({"HSETNX", key, "other", ""});
    connection->append({"HSET", key, "nick", std::string(nick)});
    connection->append({"EXEC"});
    const auto replies = connection->collect();
    return replies && replies->back()->type == REDIS_REPLY_ARRAY;
}

bool RedisStore::submitScore(const BoardKey& board, std::string_view uid, std::int32_t score,
                             const PlayerInfo& profile) {
    ConnectionPool<Connection>::Lease lease(pool_);
    Connection* connection = connected(lease);
    if (!connection) return false;
    connection->append({"EVAL", kSubmitScript, "3", boardKey(board), reachedKey(board),
                        profileKey(board.appId, uid), std::string(uid), std::to_string(score),
                        std::to_string(static_cast<long long>(kTieSpan)), profile.nick, profile.other});
    return connection->collect().has_value();
}

std::optional<RankingPage> RedisStore::ranking(const BoardKey& board, std::string_view uid, int start,
                                               int end) {
    ConnectionPool<Connection>::Lease lease(pool_);
    Connection* connection = connected(lease);
    if (!connection) return std::nullopt;
    const std::string key = boardKey(board);
    const std::string member(uid);
    // The own record and the window come from one transaction, so they agree with each other.
    connection->append({"MULTI"});
    connection->append({"ZREVRANK", key, member});
    connection->append({"ZSCORE", key, member});
    connection->append({"HMGET", profileKey(board.appId, uid), "nick", "other"});
    const bool wantsRows = end > start;  // ZREVRANGE 0 -1 would mean the whole board
    if (wantsRows)
        connection->append({"ZREVRANGE", key, std::to_string(start), std::to_string(end - 1), "WITHSCORES"});
    connection->append({"EXEC"});
    const auto replies = connection->collect();
    if (!replies) return std::nullopt;
    const redisReply* results = replies->back().get();
    if (results->type != REDIS_REPLY_ARRAY || results->elements != (wantsRows ? 4u : 3u)) return std::nullopt;

    RankingPage page;
    if (results->element[0]->type == REDIS_REPLY_INTEGER) {
        page.own.rank = results->element[0]->integer + 1;
        page.own.best = unpackScore(results->element[1]);
    }
    page.own.profile = profileOf(results->element[2]);
    if (!wantsRows) return page;

    const redisReply* window = results->element[3];
    for (size_t i = 0; i + 1 < window->elements; i += 2) {
        page.rows.push_back(RankedRow{text(window->element[i]), unpackScore(window->element[i + 1]), {}});
        connection->append({"HMGET", profileKey(board.appId, page.rows.back().uid), "nick", "other"});
    }
    const auto profiles = connection->collect();
    if (!profiles) return std::nullopt;
    for (size_t i = 0; i < page.rows.size(); ++i) {
        page.rows[i].profile = profileOf((*profiles)[i].get()).value_or(PlayerInfo{});
    }
    return page;
}

}  // namespace lbserver
