/*
 * Builds what goes out to the leaderboard server: flat JSON objects, percent-encoded values and
 * the full URL of each operation. Numbers and maps are first rendered to text, then buildUrl joins
 * them to the base URL as pairs of a literal and a value. A JSON value is thus escaped twice,
 * first by the JSON rules and then for the URL. redactUid goes the other way, taking a finished
 * URL and masking the player's id, and depends on the "uid=" spelling the builders use.
 */
#include "leaderboard/LeaderBoardWire.h"

namespace tesk {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// The high four bits give the first digit and the low four the second, so 0x2F becomes "2F". JSON
// and URL escapes both use it.
void appendHexByte(std::string& out, unsigned char byte) {
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0F];
}

void appendJsonString(std::string& out, std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += "\\u00";
            appendHexByte(out, byte);
        } else {
            out += c;
        }
    }
}

bool isUnreserved(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
           byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

// The query is assembled from alternating literal pieces and values; only values are encoded.
struct QueryPart {
    // Both views only borrow their text, so strings rendered for a request must stay alive until
    // buildUrl returns.
    std::string_view literal;
    std::string_view value;
};

std::string buildUrl(const RequestIdentity& identity, std::string_view path,
                     std::initializer_list<QueryPart> parts) {
    std::string url = identity.baseUrl;
    url += path;
    for (const QueryPart& part : parts) {
        // The literal holds the '?' or '&', the parameter name and '='. Encoding it would turn '&'
        // into "%26" and run the parameters together.
        url += part.literal;
        url += percentEncode(part.value);
    }
    return url;
}

}  // namespace

// Members come out in the map's own iteration order, and an empty map gives "{}". Values are
// always written as JSON strings, even when they look like numbers.
std::string createJsonSentence(const InfoMap& members) {
    std::string out = "{";
    bool first = true;
    for (const auto& [key, value] : members) {
        if (!first) out += ',';
        first = false;
        out += '"';
        appendJsonString(out, key);
        out += "\":\"";
        appendJsonString(out, value);
        out += '"';
    }
    out += '}';
    return out;
}

// Works byte by byte, so a character of several bytes becomes several escapes: C3 A9 gives
// "%C3%A9". A space becomes "%20", not '+'.
std::string percentEncode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (isUnreserved(byte)) {
            out += c;
        } else {
            out += '%';
            appendHexByte(out, byte);
        }
    }
    return out;
}

InfoMap submissionTypeObject(LeaderBoradType type, std::string_view date) {
    switch (type) {
        case TypeAllRank:
            return {{"allrak", "allrak"}};
        case TypeMonth:
            return {{"month", std::string(date)}};
        case TypeWeek:
            return {{"week", std::string(date)}};
        case TypeDay:
            return {{"day", std::string(date)}};
    }
    // Reached when `type` matches none of the cases; the type parameter then carries "{}".
    return {};
}

InfoMap downloadTypeObject(LeaderBoradType type, std::string_view date) {
    // A download names this type under the key "day", a submission under "allrak". The other types
    // look the same in both directions, and `date` is not used for this one.
    if (type == TypeAllRank) return {{"day", "allrak"}};
    return submissionTypeObject(type, date);
}

std::string registerUserUrl(const RequestIdentity& identity, const InfoMap& playerInfo) {
    const std::string info = createJsonSentence(playerInfo);
    return buildUrl(identity, "/api/index/setUserInfo",
                    {{"?appid=", identity.appId}, {"&uinfo=", info}, {"&uid=", identity.uid}});
}

std::string updateUserNameUrl(const RequestIdentity& identity, std::string_view name) {
    return buildUrl(identity, "/api/index/upNickName",
                    {{"?appid=", identity.appId}, {"&uid=", identity.uid}, {"&nick=", name}});
}

std::string commitScoreUrl(const RequestIdentity& identity, int32_t score, std::string_view tag,
                           LeaderBoradType type, std::string_view date, const InfoMap& playerInfo) {
    const std::string scoreText = std::to_string(score);
    const std::string info = createJsonSentence(playerInfo);
    // For TypeWeek and a date D this is {"week":"D"}, which appears in the URL as
    // %7B%22week%22%3A%22D%22%7D.
    const std::string typeText = createJsonSentence(submissionTypeObject(type, date));
    return buildUrl(identity, "/api/index/setRaktype",
                    {{"?appid=", identity.appId},
                     {"&uid=", identity.uid},
                     {"&tag=", tag},
                     {"&score=", scoreText},
                     {"&uinfo=", info},
                     {"&type=", typeText}});
}

// Names the score by the same uid, tag, score and type parameters as commitScoreUrl, but sends no
// player info.
std::string submitProofUrl(const RequestIdentity& identity, int32_t score, std::string_view tag,
                           LeaderBoradType type, std::string_view date) {
    const std::string scoreText = std::to_string(score);
    const std::string typeText = createJsonSentence(submissionTypeObject(type, date));
    return buildUrl(identity, "/api/index/setRakProof",
                    {{"?appid=", identity.appId},
                     {"&uid=", identity.uid},
                     {"&tag=", tag},
                     {"&score=", scoreText},
                     {"&type=", typeText}});
}

std::string downloadRankingUrl(const RequestIdentity& identity, std::string_view tag, int32_t start,
                               int32_t end, LeaderBoradType type, std::string_view date) {
    const std::string typeText = createJsonSentence(downloadTypeObject(type, date));
    // Named strings are needed because the query parts hold views; a range of 0 to 33 ends the URL
    // with "&start=0&end=33".
    const std::string startText = std::to_string(start);
    const std::string endText = std::to_string(end);
    return buildUrl(identity, "/api/index/getUserRakInfo",
                    {{"?appid=", identity.appId},
                     {"&uid=", identity.uid},
                     {"&tag=", tag},
                     {"&type=", typeText},
                     {"&start=", startText},
                     {"&end=", endText}});
}

// Splitting at '&' is exact for URLs built here, since percentEncode writes an '&' inside a value
// as "%26". A URL without a query is returned unchanged.
std::string redactUid(std::string_view url) {
    const size_t query = url.find('?');
    if (query == std::string_view::npos) return std::string(url);
    std::string out(url.substr(0, query));
    size_t pos = query;
    while (pos < url.size()) {
        // pos points at the '?' or '&' that opens a parameter.
        const size_t next = url.find('&', pos + 1);
        const std::string_view parameter =
            url.substr(pos, next == std::string_view::npos ? next : next - pos);
        // Skipping the opening character makes only a parameter named exactly "uid" match, so
        // "&uinfo=" is copied whole. For example "?appid=a&uid=42&tag=t" becomes
        // "?appid=a&uid=***&tag=t".
        if (parameter.substr(1, 4) == "uid=") {
            out += parameter.substr(0, 5);
            out += "***";
        } else {
            out += parameter;
        }
        if (next == std::string_view::npos) break;
        pos = next;
    }
    return out;
}

}  // namespace tesk
