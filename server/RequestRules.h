#pragma once
// Turns the query parameters of the four endpoints into checked requests. Everything the server
// stores or looks up passes through here; a request that no honest client sends is refused whole.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "puzzle/rules/GameProof.h"
#include "server/LeaderboardStore.h"
#include "server/QueryText.h"

namespace lbserver {

/// Bounds that are server settings.
struct Limits {
    /// The applications whose boards exist; requests naming any other are refused. The shipped
    /// game's id by default.
    std::vector<std::string> appIds = {"1001"};
    std::int32_t maxScore = 100'000'000;  // higher scores are refused as absurd
    int maxPageRows = 100;                // most rows one download may ask for
    int maxRankDepth = 10'000;            // deepest position ("end") a download may reach
};

/// Byte limits of the texts; the game's name field sends at most 29 bytes.
inline constexpr size_t kMaxNickBytes = 29;
inline constexpr size_t kMaxOtherBytes = 16;
inline constexpr size_t kMaxUidBytes = 128;
inline constexpr size_t kMaxIdentifierBytes = 32;
inline constexpr size_t kMaxInfoBytes = 256;
inline constexpr size_t kMaxTypeBytes = 64;

/// The one board tag the game uses; boards of any other tag do not exist.
inline constexpr const char* kBoardTag = "weeklist";

/// The placeholder user id that every client without an SDK sends; it names no one.
inline constexpr const char* kPlaceholderUid = "{}";

/// A request that passed every rule, or the reason it was refused.
template <class Request>
struct Checked {
    std::optional<Request> request;
    std::string refusal;
};

struct ProfileRequest {
    std::string appId;
    std::string uid;
    PlayerInfo profile;
};

struct NickRequest {
    std::string appId;
    std::string uid;
    std::string nick;
};

struct ScoreRequest {
    BoardKey board;
    std::string uid;
    std::int32_t score = 0;
    PlayerInfo profile;
};

struct ProofRequest {
    BoardKey board;
    std::string uid;
    std::int32_t score = 0;
    rules::GameProof proof;  // its seed as the game dealt it, the player's key taken off
};

struct RankingRequest {
    BoardKey board;
    std::string uid;
    int start = 0;
    int end = 0;
};

/// setUserInfo: appid, uinfo, uid.
Checked<ProfileRequest> checkProfileRequest(const QueryParams& params, const Limits& limits);
/// upNickName: appid, uid, nick (may be empty).
Checked<NickRequest> checkNickRequest(const QueryParams& params, const Limits& limits);
/// setRaktype: appid, uid, tag, score, uinfo, type (a week of `now` or a neighbouring one).
Checked<ScoreRequest> checkScoreRequest(const QueryParams& params, const Limits& limits, std::time_t now);
/// setRakProof: appid, uid, tag, score, type as for setRaktype; the body is the GameProof text.
Checked<ProofRequest> checkProofRequest(const QueryParams& params, std::string_view body, const Limits& limits,
                                        std::time_t now);
/// getUserRakInfo: appid, uid (the placeholder reads without an own record), tag, type, start, end.
Checked<RankingRequest> checkRankingRequest(const QueryParams& params, const Limits& limits, std::time_t now);

/// True for valid UTF-8 without control characters (C0, DEL, C1).
bool isPrintableUtf8(std::string_view text);

}  // namespace lbserver
