/*
 * Turns the body of a leaderboard reply into plain values and works out how the player's own entry
 * changes their standing. A body must pass the success test before its "data" array is read, where
 * position 0 becomes the own record and the later ones the rows. The member helpers yield nothing
 * for a missing or wrongly typed value, so odd input ends as absent fields instead of an error. No
 * state is kept here; the caller stores the standing it gets back.
 */
#include "leaderboard/LeaderBoardReply.h"

#include <rapidjson/document.h>

namespace tesk {
namespace {

// The iterative parser accepts the same texts as the default one but keeps its stack on the
// heap, so a deeply nested body from the network cannot overflow the game's stack.
constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag;

bool parseJson(rapidjson::Document& document, std::string_view text) {
    document.Parse<kParseFlags>(text.data(), text.size());
    return !document.HasParseError();
}

// The object check has to come first, because FindMember may only be called on an object and array
// elements arrive here unchecked. IsInt also turns down 1.0 and the text "1".
bool hasStatusOne(const rapidjson::Value& value) {
    if (!value.IsObject()) return false;
    const auto status = value.FindMember("status");
    return status != value.MemberEnd() && status->value.IsInt() && status->value.GetInt() == 1;
}

// The caller must already know that `object` is an object. A number outside 32 bits, such as
// 3000000000, counts as missing and does not wrap.
std::optional<int32_t> intMember(const rapidjson::Value& object, const char* name) {
    const auto member = object.FindMember(name);
    if (member == object.MemberEnd() || !member->value.IsInt()) return std::nullopt;
    return member->value.GetInt();
}

std::optional<std::string> stringMember(const rapidjson::Value& object, const char* name) {
    const auto member = object.FindMember(name);
    if (member == object.MemberEnd() || !member->value.IsString()) return std::nullopt;
    // The explicit length keeps text with an escaped zero character whole.
    return std::string(member->value.GetString(), member->value.GetStringLength());
}

// The "i" member carries player info as JSON text of its own; anything else yields nothing.
struct PlayerInfo {
    std::optional<std::string> nick;
    std::optional<std::string> country;
};

PlayerInfo playerInfoOf(const rapidjson::Value& element) {
    const std::optional<std::string> text = stringMember(element, "i");
    if (!text) return {};
    rapidjson::Document info;
    if (!parseJson(info, *text) || !info.IsObject()) return {};
    return {stringMember(info, "nick"), stringMember(info, "other")};
}

}  // namespace

bool replyReportsSuccess(bool transferSucceeded, std::string_view body) {
    if (!transferSucceeded || body.empty()) return false;
    rapidjson::Document document;
    if (!parseJson(document, body)) return false;
    if (document.IsArray()) {
        for (const auto& element : document.GetArray()) {
            if (hasStatusOne(element)) return true;
        }
        return false;
    }
    return hasStatusOne(document);
}

std::optional<RankingReply> readRankingReply(bool transferSucceeded, std::string_view body) {
    if (!replyReportsSuccess(transferSucceeded, body)) return std::nullopt;
    // The success test parsed into a document of its own, so the body is parsed again. The result
    // needs no check, since the same text has just parsed without error.
    rapidjson::Document document;
    parseJson(document, body);
    RankingReply reply;
    const rapidjson::Value& root = document;
    // A root array can pass the success test but has no "data" member, so it gives an accepted
    // reply with nothing in it.
    if (!root.IsObject()) return reply;
    const auto data = root.FindMember("data");
    if (data == root.MemberEnd() || !data->value.IsArray()) return reply;
    const auto elements = data->value.GetArray();
    for (rapidjson::SizeType k = 0; k < elements.Size(); ++k) {
        const rapidjson::Value& element = elements[k];
        if (!element.IsObject()) continue;
        // An "s" that is missing or not a 32-bit integer leaves the element out.
        const std::optional<int32_t> score = intMember(element, "s");
        if (!score) continue;
        const PlayerInfo info = playerInfoOf(element);
        // The position in the array decides the role, not the number of usable elements. If
        // element 0 is left out for want of "s", element 1 is still a row and `own` stays empty.
        if (k == 0) {
            reply.own = OwnRecord{intMember(element, "r").value_or(0), *score, info.nick};
        } else {
            reply.rows.push_back({stringMember(element, "u").value_or(""), info.nick, info.country, *score,
                                  intMember(element, "v") == 1});
        }
    }
    return reply;
}

OwnStanding applyOwnRecord(const std::optional<OwnRecord>& own, OwnStanding standing, bool isHaveOnLineRMS,
                           NoScoreRule noScoreRule) {
    if (!own) return standing;
    standing.theRst = own->rank >= 1 ? own->rank : kUnranked;
    // A server score of 300 replaces a local best of 500. A score of 0, or one below -1, matches
    // neither branch and leaves the bests alone.
    if (own->score >= 1) {
        standing.dayHighScore = own->score;
        standing.modeHighScore = own->score;
        standing.highScore = own->score;
    } else if (own->score == -1 && noScoreRule == NoScoreRule::ResetScores) {
        standing.dayHighScore = 0;
        standing.modeHighScore = 0;
        if (isHaveOnLineRMS) standing.highScore = 0;
    }
    if (own->nick) standing.playerName = *own->nick;
    return standing;
}

}  // namespace tesk
