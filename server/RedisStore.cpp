#include "server/RedisStore.h"

#include <hiredis.h>
#include <openssl/evp.h>

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "server/WeekKey.h"

namespace lbserver {
namespace {

constexpr const char* kTag = "server";

// A board's sorted-set score packs the game score and the order in which it was reached:
// score * kTieSpan + (kTieSpan - 1 - reached). Scores fit 31 bits, so the packed value stays below
// 2^53 and exact in a double. "reached" counts, per board and score, the players who reached that
// very score, so the order holds for the board's whole life unless more than kTieSpan - 1 players
// reach one same score on it; those after them fall back to the member order.
constexpr double kTieSpan = 2097152.0;  // 2^21

// A board outlives its week by the week after (submissions for the week just gone are still
// taken) and one day more, for clocks and time zones that disagree a little.
constexpr std::time_t kExpiryMargin = 24 * 60 * 60;

// Stores the profile and, when the score beats the player's best, the score with its tie order and
// without the old score's verified mark; atomically. KEYS: board, tie counters, profile, verified
// entries. ARGV: uid, score, tie span, nick, other, expiry.
constexpr const char* kSubmitScript = R"lua(
redis.call('HSET', KEYS[3], 'nick', ARGV[4], 'other', ARGV[5])
local span = tonumber(ARGV[3])
local score = tonumber(ARGV[2])
local packed = redis.call('ZSCORE', KEYS[1], ARGV[1])
if packed and math.floor(tonumber(packed) / span) >= score then return 0 end
local reached = redis.call('HINCRBY', KEYS[2], ARGV[2], 1)
if reached > span - 1 then reached = span - 1 end
redis.call('ZADD', KEYS[1], string.format('%.0f', score * span + (span - 1 - reached)), ARGV[1])
redis.call('ZREM', KEYS[4], ARGV[1])
redis.call('EXPIREAT', KEYS[1], ARGV[6])
redis.call('EXPIREAT', KEYS[2], ARGV[6])
return 1
)lua";

// Marks the entry verified while its best is the proved score: the verified entries are a sorted set
// of their own with the board's packed scores, so they rank among themselves as on the board.
// KEYS: board, verified entries. ARGV: uid, score, tie span, expiry. Returns 1 when marked.
constexpr const char* kMarkScript = R"lua(
local packed = redis.call('ZSCORE', KEYS[1], ARGV[1])
if not packed or math.floor(tonumber(packed) / tonumber(ARGV[3])) ~= tonumber(ARGV[2]) then return 0 end
redis.call('ZADD', KEYS[2], packed, ARGV[1])
redis.call('EXPIREAT', KEYS[2], ARGV[4])
return 1
)lua";

// A script and the SHA-1 that Redis knows it by once it has run it.
struct Script {
    explicit Script(const char* source) : body(source) {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_Digest(source, std::char_traits<char>::length(source), digest, &length, EVP_sha1(), nullptr);
        static constexpr char kHex[] = "0123456789abcdef";
        for (unsigned int i = 0; i < length; ++i) {
            sha1 += kHex[digest[i] >> 4];
            sha1 += kHex[digest[i] & 15];
        }
    }
    const char* body;
    std::string sha1;
};

const Script& submitScript() {
    static const Script script(kSubmitScript);
    return script;
}
const Script& markScript() {
    static const Script script(kMarkScript);
    return script;
}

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
std::string tiesKey(const BoardKey& b) {
    return appPrefix(b.appId) + "ties:" + b.tag + ":" + b.week;
}
std::string verifiedKey(const BoardKey& b) {
    return appPrefix(b.appId) + "verified:" + b.tag + ":" + b.week;
}

// When the board's week stops being accepted, plus the margin; a board just written lives at least
// the margin, whatever its key says.
std::string expiryOf(const BoardKey& b) {
    const std::optional<Week> week = parseWeekKey(b.week);
    const std::time_t now = std::time(nullptr);
    const std::time_t closes = week ? weekStart(nextWeek(nextWeek(*week))) : now;
    return std::to_string(std::max(closes, now) + kExpiryMargin);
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
        if (!options_.password.empty()) {
            ReplyPtr reply(static_cast<redisReply*>(
                redisCommand(context_.get(), "AUTH %b", options_.password.data(), options_.password.size())));
            if (!reply || reply->type == REDIS_REPLY_ERROR) {
                // The reply names the failure, never the password.
                lastError_ = reply ? std::string(reply->str, reply->len) : context_->errstr;
                engine::logFormat(engine::LogLevel::Error, kTag, "redis refused the password: %s",
                                  lastError_.c_str());
                context_.reset();
                return false;
            }
        }
        return true;
    }

    /// The text of the last error reply or transport failure.
    const std::string& lastError() const { return lastError_; }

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
        std::optional<std::vector<ReplyPtr>> replies = read();
        if (!replies) return std::nullopt;
        bool ok = true;
        for (const ReplyPtr& reply : *replies) {
            if (reply->type == REDIS_REPLY_ERROR) ok = refused(*reply);
        }
        if (!ok) return std::nullopt;
        return replies;
    }

    /// Runs `script` by its SHA-1, with the text only when Redis lacks it (a restarted Redis, or
    /// one whose scripts were flushed), so a submission does not carry the script every time.
    /// The script's reply; empty on failure.
    std::optional<ReplyPtr> evaluate(const Script& script, std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"EVALSHA", script.sha1});
        append(arguments);
        std::optional<std::vector<ReplyPtr>> replies = read();
        if (!replies) return std::nullopt;
        ReplyPtr reply = std::move(replies->front());
        if (reply->type != REDIS_REPLY_ERROR) return reply;
        if (std::string_view(reply->str, reply->len).rfind("NOSCRIPT", 0) != 0) {
            refused(*reply);
            return std::nullopt;
        }
        arguments[0] = "EVAL";
        arguments[1] = script.body;
        append(arguments);
        replies = collect();
        if (!replies) return std::nullopt;
        return std::move(replies->front());
    }

private:
    /// The replies of everything appended, error replies among them; empty (and the connection
    /// dropped) on a transport failure.
    std::optional<std::vector<ReplyPtr>> read() {
        std::vector<ReplyPtr> replies;
        for (; pending_ > 0; --pending_) {
            void* raw = nullptr;
            if (redisGetReply(context_.get(), &raw) != REDIS_OK || !raw) {
                lastError_ = context_->errstr;
                engine::logFormat(engine::LogLevel::Error, kTag, "redis: %s", context_->errstr);
                context_.reset();
                pending_ = 0;
                return std::nullopt;
            }
            replies.emplace_back(static_cast<redisReply*>(raw));
        }
        return replies;
    }

    /// Notes an error reply; false.
    bool refused(const redisReply& reply) {
        lastError_ = std::string(reply.str, reply.len);
        engine::logFormat(engine::LogLevel::Error, kTag, "redis: %s", lastError_.c_str());
        return false;
    }

    const RedisOptions& options_;
    std::unique_ptr<redisContext, ContextFree> context_;
    int pending_ = 0;
    std::string lastError_;
};

RedisStore::Connection* RedisStore::connected(ConnectionPool<Connection>::Lease& lease) {
    return lease->ensureConnected() ? &*lease : nullptr;
}

RedisStore::RedisStore(RedisOptions options)
    : options_(std::move(options)), guesses_(std::make_unique<WindowGuesses>()) {}
RedisStore::~RedisStore() = default;

std::unique_ptr<RedisStore> RedisStore::open(const RedisOptions& options) {
    std::unique_ptr<RedisStore> store(new RedisStore(options));
    for (int i = 0; i < std::max(1, options.connectionCount); ++i) {
        store->pool_.add(std::make_unique<Connection>(store->options_));
    }
    ConnectionPool<Connection>::Lease lease(store->pool_);
    Connection* connection = connected(lease);
    if (!connection) return nullptr;
    connection->append({"PING"});
    if (!connection->collect()) {
        const std::string& why = connection->lastError();
        engine::logFormat(engine::LogLevel::Error, kTag, "redis at %s:%d does not serve us: %s",
                          options.host.c_str(), options.port,
                          why.rfind("NOAUTH", 0) == 0
                              ? "it asks for a password (set SHARDLINE_SERVER_REDIS_PASSWORD or "
                                "--redis-password-file)"
                              : why.c_str());
        return nullptr;
    }
    // An unknown command is an array holding nil; a Redis that refuses COMMAND gets the per-row reads.
    connection->append({"COMMAND", "INFO", "ZMSCORE"});
    const auto zmscore = connection->collect();
    store->marksInOneCommand_ = options.marksInOneCommand && zmscore && zmscore->front()->type == REDIS_REPLY_ARRAY &&
                                zmscore->front()->elements == 1 &&
                                zmscore->front()->element[0]->type == REDIS_REPLY_ARRAY;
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
    return connection
        ->evaluate(submitScript(), {"4", boardKey(board), tiesKey(board), profileKey(board.appId, uid),
                                    verifiedKey(board), std::string(uid), std::to_string(score),
                                    std::to_string(static_cast<long long>(kTieSpan)), profile.nick, profile.other,
                                    expiryOf(board)})
        .has_value();
}

std::optional<bool> RedisStore::markVerified(const BoardKey& board, std::string_view uid, std::int32_t score) {
    ConnectionPool<Connection>::Lease lease(pool_);
    Connection* connection = connected(lease);
    if (!connection) return std::nullopt;
    const auto reply = connection->evaluate(markScript(), {"2", boardKey(board), verifiedKey(board), std::string(uid),
                                                           std::to_string(score),
                                                           std::to_string(static_cast<long long>(kTieSpan)),
                                                           expiryOf(board)});
    if (!reply || (*reply)->type != REDIS_REPLY_INTEGER) return std::nullopt;
    return (*reply)->integer == 1;
}

std::optional<RankingPage> RedisStore::ranking(const BoardKey& board, std::string_view uid, int start,
                                               int end) {
    return page(board, false, uid, start, end);
}

std::optional<RankingPage> RedisStore::verifiedRanking(const BoardKey& board, std::string_view uid, int start,
                                                       int end) {
    return page(board, true, uid, start, end);
}

// The members each window held when it was last read; a hint for the next read of that window,
// never served as such. Bounded: past its size it starts over. Every download asks it, so the lock
// is held for a lookup and a reference count, never for copying or freeing the rows.
class RedisStore::WindowGuesses {
public:
    using Members = std::shared_ptr<const std::vector<std::string>>;

    Members members(const std::string& window) {
        std::lock_guard lock(mutex_);
        const auto found = members_.find(window);
        return found == members_.end() ? Members() : found->second;
    }
    void remember(const std::string& window, Members members) {
        std::unordered_map<std::string, Members> dropped;
        std::lock_guard lock(mutex_);
        if (members_.size() >= kMaxWindows && !members_.contains(window)) dropped.swap(members_);
        members_[window].swap(members);
    }  // the lock is released before what was replaced or dropped is freed

private:
    static constexpr size_t kMaxWindows = 256;
    std::mutex mutex_;
    std::unordered_map<std::string, Members> members_;
};

void RedisStore::appendDetailReads(Connection& connection, const BoardKey& board, bool verifiedOnly,
                                   const std::vector<std::string>& uids) const {
    if (uids.empty()) return;
    for (const std::string& uid : uids) {
        connection.append({"HMGET", profileKey(board.appId, uid), "nick", "other"});
        if (!verifiedOnly && !marksInOneCommand_) connection.append({"ZSCORE", verifiedKey(board), uid});
    }
    if (verifiedOnly || !marksInOneCommand_) return;
    std::vector<std::string> marks = {"ZMSCORE", verifiedKey(board)};
    marks.insert(marks.end(), uids.begin(), uids.end());
    connection.append(marks);
}

size_t RedisStore::detailReplyCount(bool verifiedOnly, size_t rows) const {
    if (rows == 0) return 0;
    if (verifiedOnly) return rows;
    return marksInOneCommand_ ? rows + 1 : 2 * rows;
}

bool RedisStore::readDetails(const redisReply* const* replies, bool verifiedOnly, const std::vector<std::string>& uids,
                             std::unordered_map<std::string, RowDetail>& details) const {
    if (uids.empty()) return true;
    const bool marksPerRow = !verifiedOnly && !marksInOneCommand_;
    const size_t perRow = marksPerRow ? 2 : 1;
    const redisReply* allMarks = !verifiedOnly && marksInOneCommand_ ? replies[uids.size()] : nullptr;
    if (allMarks && (allMarks->type != REDIS_REPLY_ARRAY || allMarks->elements != uids.size())) return false;
    for (size_t i = 0; i < uids.size(); ++i) {
        RowDetail& detail = details[uids[i]];
        detail.profile = profileOf(replies[i * perRow]).value_or(PlayerInfo{});
        detail.verified = verifiedOnly || (marksPerRow ? !isNil(replies[i * perRow + 1]) : !isNil(allMarks->element[i]));
    }
    return true;
}

std::optional<RankingPage> RedisStore::page(const BoardKey& board, bool verifiedOnly, std::string_view uid,
                                            int start, int end) {
    ConnectionPool<Connection>::Lease lease(pool_);
    Connection* connection = connected(lease);
    if (!connection) return std::nullopt;
    const std::string key = verifiedOnly ? verifiedKey(board) : boardKey(board);
    const std::string member(uid);
    const bool wantsRows = end > start;  // ZREVRANGE 0 -1 would mean the whole board
    const std::string window = key + ":" + std::to_string(start) + ":" + std::to_string(end);
    // The own record, the window and the details of the rows the window held last time come from
    // one transaction, so they agree with each other, and while the window is unchanged (the top of
    // a big board moves rarely) a download is this one round trip.
    const WindowGuesses::Members remembered = wantsRows ? guesses_->members(window) : nullptr;
    static const std::vector<std::string> kNone;
    const std::vector<std::string>& guessed = remembered ? *remembered : kNone;
    connection->append({"MULTI"});
    connection->append({"ZREVRANK", key, member});
    connection->append({"ZSCORE", key, member});
    connection->append({"HMGET", profileKey(board.appId, uid), "nick", "other"});
    if (wantsRows)
        connection->append({"ZREVRANGE", key, std::to_string(start), std::to_string(end - 1), "WITHSCORES"});
    appendDetailReads(*connection, board, verifiedOnly, guessed);
    connection->append({"EXEC"});
    const auto replies = connection->collect();
    if (!replies) return std::nullopt;
    const redisReply* results = replies->back().get();
    const size_t first = wantsRows ? 4 : 3;
    if (results->type != REDIS_REPLY_ARRAY ||
        results->elements != first + detailReplyCount(verifiedOnly, guessed.size()))
        return std::nullopt;

    RankingPage page;
    if (results->element[0]->type == REDIS_REPLY_INTEGER) {
        page.own.rank = results->element[0]->integer + 1;
        page.own.best = unpackScore(results->element[1]);
    }
    page.own.profile = profileOf(results->element[2]);
    if (!wantsRows) return page;
    const redisReply* rows = results->element[3];
    if (rows->type != REDIS_REPLY_ARRAY) return std::nullopt;

    std::unordered_map<std::string, RowDetail> details;
    if (!readDetails(results->element + first, verifiedOnly, guessed, details)) return std::nullopt;
    std::vector<std::string> uids;
    std::vector<std::string> missed;
    for (size_t i = 0; i + 1 < rows->elements; i += 2) {
        page.rows.push_back(RankedRow{text(rows->element[i]), unpackScore(rows->element[i + 1]), {}, verifiedOnly});
        uids.push_back(page.rows.back().uid);
        if (!details.contains(uids.back())) missed.push_back(uids.back());
    }
    // Rows the window did not hold last time: their details in a second round trip.
    if (!missed.empty()) {
        appendDetailReads(*connection, board, verifiedOnly, missed);
        const auto more = connection->collect();
        if (!more) return std::nullopt;
        std::vector<const redisReply*> moreReplies;
        for (const ReplyPtr& reply : *more) moreReplies.push_back(reply.get());
        if (!readDetails(moreReplies.data(), verifiedOnly, missed, details)) return std::nullopt;
    }
    for (RankedRow& row : page.rows) {
        const RowDetail& detail = details[row.uid];
        row.profile = detail.profile;
        row.verified = detail.verified;
    }
    if (uids != guessed) guesses_->remember(window, std::make_shared<const std::vector<std::string>>(std::move(uids)));
    return page;
}

}  // namespace lbserver
