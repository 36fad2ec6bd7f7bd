#pragma once
// The storage seam of the leaderboard server: player profiles per application and weekly boards
// holding each player's best score. Implementations are safe to call from many threads at once.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lbserver {

/// What a player tells about themselves: a display name and a country code ("other").
struct PlayerInfo {
    std::string nick;
    std::string other;
    friend bool operator==(const PlayerInfo&, const PlayerInfo&) = default;
};

/// One weekly board: application id, board tag and week key.
struct BoardKey {
    std::string appId;
    std::string tag;
    std::string week;
};

/// The asking player's own standing on a board.
struct OwnRecord {
    std::int64_t rank = 0;              // 1-based position; 0 when the player has no score here
    std::int64_t best = -1;             // best score, -1 when none
    std::optional<PlayerInfo> profile;  // empty when the player never registered or scored
};

/// One ranking row. `uid` is the device id and never leaves the server as is.
struct RankedRow {
    std::string uid;
    std::int64_t score = 0;
    PlayerInfo profile;
    bool verified = false;  // a replayed game proved this score
};

/// A window of a board in rank order plus the asking player's own record.
struct RankingPage {
    OwnRecord own;
    std::vector<RankedRow> rows;
};

/// Ranks are by score, higher first; equal scores rank by who reached the score first.
/// Every mutating call returns only after the change is stored; false means nothing was stored.
class LeaderboardStore {
public:
    virtual ~LeaderboardStore() = default;

    /// Creates or replaces the player's profile.
    virtual bool saveProfile(std::string_view appId, std::string_view uid, const PlayerInfo& profile) = 0;

    /// Sets the player's name; a player without a profile gets one with an empty country.
    virtual bool saveNick(std::string_view appId, std::string_view uid, std::string_view nick) = 0;

    /// Stores the profile and keeps `score` on the board when it beats the player's best there.
    virtual bool submitScore(const BoardKey& board, std::string_view uid, std::int32_t score,
                             const PlayerInfo& profile) = 0;

    /// The rows at zero-based positions start ... end - 1 and the player's own record.
    virtual std::optional<RankingPage> ranking(const BoardKey& board, std::string_view uid, int start,
                                               int end) = 0;

    /// Marks the player's entry verified while its best stays `score`: true when it was marked,
    /// false when the best is another score (nothing changed), nothing when the store failed.
    /// A better score submitted later stands unverified until its own proof.
    virtual std::optional<bool> markVerified(const BoardKey& board, std::string_view uid, std::int32_t score) = 0;

    /// As ranking, over the verified entries only (ranks count only them; an unverified own
    /// entry reads as none); nothing when the store failed.
    virtual std::optional<RankingPage> verifiedRanking(const BoardKey& board, std::string_view uid, int start,
                                                       int end) = 0;
};

}  // namespace lbserver
