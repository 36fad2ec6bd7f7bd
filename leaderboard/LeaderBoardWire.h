#pragma once
// What the game puts on the wire to the leaderboard server: JSON object texts, query encoding and
// the request URLs. Pure functions over plain values; the transport lives elsewhere.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace tesk {

/// Text-to-text map sent as a flat JSON object (player info, board period).
using InfoMap = std::map<std::string, std::string>;

/// The period of a board. Values outside the named ones are legal and send an empty object.
enum LeaderBoradType : int32_t {
    TypeAllRank = 0,
    TypeMonth = 1,
    TypeWeek = 2,
    TypeDay = 3,
};

/// The longest URL the client sends; a longer one is refused, never cut short.
inline constexpr size_t kMaxUrlBytes = 1023;

/// The board tag the game uses for every score operation.
inline constexpr std::string_view kWeekBoardTag = "weeklist";

/// The identifiers every request carries.
struct RequestIdentity {
    std::string baseUrl;  // scheme and host, no trailing '/'
    std::string appId;
    std::string uid;
};

/// Flat JSON object of string members, keys in ascending byte order, no spaces; a quote or a
/// backslash gets a backslash before it, a byte below 0x20 becomes \u00XX, all else passes as is.
std::string createJsonSentence(const InfoMap& members);

/// Every byte except ASCII letters, digits and "-._~" becomes %XX (upper-case hex).
std::string percentEncode(std::string_view text);

/// The one-member type object of a score submission ("allrak" for the all-time board).
InfoMap submissionTypeObject(LeaderBoradType type, std::string_view date);

/// The one-member type object of a ranking download (the all-time board is keyed "day").
InfoMap downloadTypeObject(LeaderBoradType type, std::string_view date);

/// "%s/api/index/setUserInfo?appid=%s&uinfo=%s&uid=%s".
std::string registerUserUrl(const RequestIdentity& identity, const InfoMap& playerInfo);

/// "%s/api/index/upNickName?appid=%s&uid=%s&nick=%s".
std::string updateUserNameUrl(const RequestIdentity& identity, std::string_view name);

/// "%s/api/index/setRaktype?appid=%s&uid=%s&tag=%s&score=%d&uinfo=%s&type=%s".
std::string commitScoreUrl(const RequestIdentity& identity, int32_t score, std::string_view tag,
                           LeaderBoradType type, std::string_view date, const InfoMap& playerInfo);

/// "%s/api/index/setRakProof?appid=%s&uid=%s&tag=%s&score=%d&type=%s": the proof of the game that
/// scored `score`, whose text travels as the request's body.
std::string submitProofUrl(const RequestIdentity& identity, int32_t score, std::string_view tag,
                           LeaderBoradType type, std::string_view date);

/// "%s/api/index/getUserRakInfo?appid=%s&uid=%s&tag=%s&type=%s&start=%d&end=%d".
std::string downloadRankingUrl(const RequestIdentity& identity, std::string_view tag, int32_t start,
                               int32_t end, LeaderBoradType type, std::string_view date);

/// True when the URL fits the client's limit of kMaxUrlBytes.
inline bool fitsUrlLimit(std::string_view url) {
    return url.size() <= kMaxUrlBytes;
}

/// The URL with the value of its "uid" query parameter replaced by "***", for logs: the device
/// id is the player's only credential and never goes into a log in the clear.
std::string redactUid(std::string_view url);

}  // namespace tesk
