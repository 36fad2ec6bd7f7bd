/*
 * Builds the leaderboard's request targets, sends them over one HTTP client and turns the answers
 * into plain values. The named calls assemble JSON texts first, percent-encode them whole into a
 * target, and pass it to post or get, which both reduce the result to a Reply. A ranking goes one
 * step further: it is downloaded, checked for success and then parsed into the own record and the
 * rows after it.
 */
#include "tests/server/GameClient.h"

#include <cstdio>

namespace lbtest {

std::string percentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The bytes are taken as unsigned, since a negative char would give a negative index into
    // kHex. Byte 0xC3 becomes "%C3" and a space "%20".
    for (unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

namespace {

// Appends only the escaped content; the caller writes the surrounding quotes. UTF-8 bytes pass
// through unchanged.
void appendJsonString(std::string& out, const std::string& text) {
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
}

Reply toReply(const httplib::Result& result) {
    // A failed transfer becomes a Reply with http 0 and an empty body, which succeeded() also
    // reports as false.
    if (!result) return {};
    return Reply{result->status, result->body};
}

std::string typeOf(const SubmitFields& fields) {
    // A type set by the test wins over the week, so a malformed one can be sent as it is.
    return fields.type.empty() ? jsonSentence({{"week", fields.week}}) : fields.type;
}

}  // namespace

// The map supplies the key order, and all values are written as strings: {"week", "7"} gives
// {"week":"7"}. An empty map gives {}.
std::string jsonSentence(const std::map<std::string, std::string>& members) {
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
    return out + "}";
}

// Looks at the body alone, not at the HTTP code. An empty body fails to parse, and a status of "1"
// as a string does not count.
bool Reply::succeeded() const {
    rapidjson::Document json;
    json.Parse(body.c_str());
    if (json.HasParseError() || !json.IsObject()) return false;
    const auto status = json.FindMember("status");
    return status != json.MemberEnd() && status->value.IsInt() && status->value.GetInt() == 1;
}

// Element 0 of "data" is the own record and the elements after it are the rows. One malformed
// element makes the whole result empty, so callers never get a partial ranking.
std::optional<Ranking> parseRanking(const std::string& body) {
    rapidjson::Document json;
    json.Parse(body.c_str());
    if (json.HasParseError() || !json.IsObject() || !json.HasMember("data") || !json["data"].IsArray()) {
        return std::nullopt;
    }
    const auto& data = json["data"];
    if (data.Empty()) return std::nullopt;
    // The "i" member is JSON text inside a string and needs a parse of its own. Without it the
    // document stays null, which textOf treats as having no members. The element must already be
    // known to be an object, because HasMember requires one.
    auto info = [](const rapidjson::Value& element) {
        rapidjson::Document parsed;
        if (element.HasMember("i") && element["i"].IsString()) parsed.Parse(element["i"].GetString());
        return parsed;
    };
    auto textOf = [](const rapidjson::Document& object, const char* key) -> std::optional<std::string> {
        if (object.HasParseError() || !object.IsObject() || !object.HasMember(key) ||
            !object[key].IsString()) {
            return std::nullopt;
        }
        // The length is passed along so that a NUL inside the text does not cut it short.
        return std::string(object[key].GetString(), object[key].GetStringLength());
    };
    Ranking ranking;
    const auto& own = data[0];
    if (!own.IsObject() || !own.HasMember("r") || !own["r"].IsInt64() || !own.HasMember("s") ||
        !own["s"].IsInt64()) {
        return std::nullopt;
    }
    ranking.rank = own["r"].GetInt64();
    ranking.best = own["s"].GetInt64();
    ranking.ownNick = textOf(info(own), "nick");
    for (rapidjson::SizeType k = 1; k < data.Size(); ++k) {
        const auto& row = data[k];
        if (!row.IsObject() || !row.HasMember("s") || !row["s"].IsInt64() || !row.HasMember("u") ||
            !row["u"].IsString()) {
            return std::nullopt;
        }
        const rapidjson::Document rowInfo = info(row);
        const auto mark = row.FindMember("v");
        ranking.rows.push_back(RankingRow{row["s"].GetInt64(), row["u"].GetString(),
                                          textOf(rowInfo, "nick").value_or("<none>"),
                                          textOf(rowInfo, "other").value_or("<none>"),
                                          mark != row.MemberEnd() && mark->value.IsInt() && mark->value.GetInt() == 1});
    }
    return ranking;
}

std::string registerTarget(const std::string& appid, const std::string& uid, const std::string& uinfo) {
    return "/api/index/setUserInfo?appid=" + percentEncode(appid) + "&uinfo=" + percentEncode(uinfo) +
           "&uid=" + percentEncode(uid);
}

std::string renameTarget(const std::string& appid, const std::string& uid, const std::string& nick) {
    return "/api/index/upNickName?appid=" + percentEncode(appid) + "&uid=" + percentEncode(uid) +
           "&nick=" + percentEncode(nick);
}

// A nick is escaped twice: first as JSON, then as part of the percent-encoded uinfo. A quote in it
// becomes \" and then %5C%22. A uinfo given by the test replaces nick and other altogether.
std::string submitTarget(const SubmitFields& fields) {
    const std::string uinfo =
        fields.uinfo.empty() ? jsonSentence({{"nick", fields.nick}, {"other", fields.other}}) : fields.uinfo;
    return "/api/index/setRaktype?appid=" + percentEncode(fields.appid) +
           "&uid=" + percentEncode(fields.uid) + "&tag=" + percentEncode(fields.tag) +
           "&score=" + percentEncode(fields.score) + "&uinfo=" + percentEncode(uinfo) +
           "&type=" + percentEncode(typeOf(fields));
}

std::string downloadTarget(const std::string& appid, const std::string& uid, const std::string& type,
                           int start, int end) {
    return "/api/index/getUserRakInfo?appid=" + percentEncode(appid) + "&uid=" + percentEncode(uid) +
           "&tag=weeklist&type=" + percentEncode(type) + "&start=" + std::to_string(start) +
           "&end=" + std::to_string(end);
}

GameClient::GameClient(int port, std::string appid) : http_("127.0.0.1", port), appid_(std::move(appid)) {
    // The targets are already encoded; a second pass would turn "%20" into "%2520".
    http_.set_url_encode(false);
    // The connection is kept for the next request, and small requests are sent without waiting to
    // be combined.
    http_.set_keep_alive(true);
    http_.set_tcp_nodelay(true);
}

Reply GameClient::post(const std::string& target, const std::string& body) {
    // An empty body uses the overload without a content type, so those requests carry their values
    // in the query alone.
    return toReply(body.empty() ? http_.Post(target.c_str()) : http_.Post(target.c_str(), body, "text/plain"));
}

Reply GameClient::proof(const std::string& uid, long long score, const std::string& week, const std::string& text) {
    // The score and week are put in the query, while the proof text travels unencoded as the body.
    const std::string target = "/api/index/setRakProof?appid=" + percentEncode(appid_) + "&uid=" + percentEncode(uid) +
                               "&tag=weeklist&score=" + std::to_string(score) +
                               "&type=" + percentEncode(jsonSentence({{"week", week}}));
    return post(target, text);
}
Reply GameClient::get(const std::string& target) {
    return toReply(http_.Get(target.c_str()));
}

Reply GameClient::registerUser(const std::string& uid, const std::string& nick, const std::string& other) {
    return post(registerTarget(appid_, uid, jsonSentence({{"nick", nick}, {"other", other}})));
}

Reply GameClient::rename(const std::string& uid, const std::string& nick) {
    return post(renameTarget(appid_, uid, nick));
}

Reply GameClient::submit(const std::string& uid, long long score, const std::string& week,
                         const std::string& nick, const std::string& other) {
    // Leaves tag, uinfo and type at their defaults, so submitTarget builds the two JSON texts from
    // nick, other and week.
    SubmitFields fields;
    fields.appid = appid_;
    fields.uid = uid;
    fields.score = std::to_string(score);
    fields.week = week;
    fields.nick = nick;
    fields.other = other;
    return post(submitTarget(fields));
}

Reply GameClient::download(const std::string& uid, const std::string& week, int start, int end) {
    return get(downloadTarget(appid_, uid, jsonSentence({{"week", week}}), start, end));
}

std::optional<Ranking> GameClient::ranking(const std::string& uid, const std::string& week, int start,
                                           int end) {
    const Reply reply = download(uid, week, start, end);
    // Both the HTTP code and the body's status must report success. A refusal and a malformed
    // ranking both come back empty, so a test that needs to tell them apart should call download.
    if (reply.http != 200 || !reply.succeeded()) return std::nullopt;
    return parseRanking(reply.body);
}

}  // namespace lbtest
