#pragma once
// What the game reads from the leaderboard server's replies: the shared success test, the ranking
// reply as a plain value, and the rules that apply a ranking to the player's standing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tesk {

/// The rank that means "not on the board".
inline constexpr int32_t kUnranked = 9999999;

/// True when the transfer succeeded and the body is JSON whose root object has the integer
/// "status" 1, or whose root array holds such an object. Any other body, root or type: false.
bool replyReportsSuccess(bool transferSucceeded, std::string_view body);

/// Element 0 of "data": the player's own record.
struct OwnRecord {
    int32_t rank = 0;                 // "r"; 0 when missing or not an integer
    int32_t score = 0;                // "s"
    std::optional<std::string> nick;  // "nick" of the JSON text in "i"

    bool operator==(const OwnRecord&) const = default;
};

/// Elements 1 onward of "data", in rank order.
struct RankRow {
    std::string uid;                     // "u"; empty when missing or not text
    std::optional<std::string> nick;     // "nick" of the JSON text in "i"
    std::optional<std::string> country;  // "other" of the JSON text in "i"
    int32_t score = 0;                   // "s"
    bool verified = false;               // "v" is the integer 1: a replayed game proved the score

    bool operator==(const RankRow&) const = default;
};

/// A ranking reply. Elements without an integer "s" are left out; a reply without a usable
/// "data" array has neither an own record nor rows.
struct RankingReply {
    std::optional<OwnRecord> own;
    std::vector<RankRow> rows;

    bool operator==(const RankingReply&) const = default;
};

/// The ranking in a download's reply, or nothing when the reply fails the success test. A value
/// is present exactly when the download counts as accepted, even with no usable "data".
std::optional<RankingReply> readRankingReply(bool transferSucceeded, std::string_view body);

/// The player's values that an own record may change.
struct OwnStanding {
    int32_t theRst = kUnranked;
    int32_t dayHighScore = 0;
    int32_t highScore = 0;
    int32_t modeHighScore = 0;  // the best of the current game mode
    std::string playerName;

    bool operator==(const OwnStanding&) const = default;
};

/// What an own score of -1 (no score this period) does.
enum class NoScoreRule {
    ResetScores,  // sign-in download: the shown and the mode best become 0, the best too when the
                  // player's record file existed at start
    KeepScores,   // leaderboard screen: nothing changes
};

/// The standing after applying an own record: rank ≥ 1 is taken, else unranked; a score ≥ 1
/// overrides all three bests (even a higher local one); a score of -1 follows the rule; a nick
/// replaces the name. Without an own record the standing is returned unchanged.
OwnStanding applyOwnRecord(const std::optional<OwnRecord>& own, OwnStanding standing, bool isHaveOnLineRMS,
                           NoScoreRule noScoreRule);

/// Appends the reply's rows to a list of ranking rows (`RankPlayer`, or any type with text fields uid, nick,
/// country, an integer score and a flag verified); a missing nick or country stays empty.
template <class Row>
void appendRankRows(const RankingReply& reply, std::vector<Row>& rows) {
    for (const RankRow& source : reply.rows) {
        Row row{};
        row.uid = source.uid;
        if (source.nick) row.nick = *source.nick;
        if (source.country) row.country = *source.country;
        row.score = source.score;
        row.verified = source.verified;
        rows.push_back(std::move(row));
    }
}

}  // namespace tesk
