/*
 * Checks the parameters of each request and builds a typed request or a single reason for refusing
 * it. Each check function makes a ParamReader over the parameters, reads them one after another
 * into the request and hands both to finish. The reader's first refusal sticks: later reads then
 * return empty or zero values and change nothing, so the check functions need no test after each
 * read. The order of the reads therefore decides which reason is reported when several parameters
 * are bad.
 */
#include "server/RequestRules.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <charconv>

#include "server/WeekKey.h"

namespace lbserver {
namespace {

// Reads parameters one by one and keeps the first reason to refuse the request.
class ParamReader {
public:
    explicit ParamReader(const QueryParams& params) : params_(params) {}

    bool ok() const { return refusal_.empty(); }
    const std::string& refusal() const { return refusal_; }

    // An empty refusal_ is what ok() takes for success, so a reason must never be empty. A later
    // reason is dropped, because it may only be a consequence of the first.
    void refuse(std::string reason) {
        if (refusal_.empty()) refusal_ = std::move(reason);
    }

    /// The one value of `key`, at most `maxBytes` long; refuses missing, repeated or oversized ones.
    std::string take(const char* key, size_t maxBytes) {
        if (!ok()) return {};
        const auto [first, last] = params_.equal_range(key);
        if (first == last) {
            refuse(std::string("missing parameter ") + key);
            return {};
        }
        // A key given twice is refused even when both values are equal, so no choice between them
        // is ever made.
        if (std::next(first) != last) {
            refuse(std::string("repeated parameter ") + key);
            return {};
        }
        // The limit counts bytes, not characters, and a value of exactly maxBytes passes.
        if (first->second.size() > maxBytes) {
            refuse(std::string("parameter too long: ") + key);
            return {};
        }
        return first->second;
    }

    std::string identifier(const char* key) {
        std::string value = take(key, kMaxIdentifierBytes);
        const bool wellFormed = !value.empty() && value.find_first_not_of(
                                                      "abcdefghijklmnopqrstuvwxyz"
                                                      "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                      "0123456789_-") == std::string::npos;
        // A parameter that is present but empty counts as malformed. When take has already
        // refused, the value is empty too, and its more precise reason stays.
        if (ok() && !wellFormed) refuse(std::string("malformed ") + key);
        return value;
    }

    std::string appId(const Limits& limits) {
        std::string value = identifier("appid");
        if (ok() && std::find(limits.appIds.begin(), limits.appIds.end(), value) == limits.appIds.end())
            refuse("unknown application id");
        return value;
    }

    std::string tag() {
        std::string value = identifier("tag");
        if (ok() && value != kBoardTag) refuse("unknown board tag");
        return value;
    }

    /// A download may come from the placeholder id: it then reads the board without an own record.
    std::string uid(bool placeholderAllowed = false) {
        std::string value = take("uid", kMaxUidBytes);
        if (!ok()) return value;
        if (value.empty()) {
            refuse("empty uid");
        } else if (value == kPlaceholderUid) {
            if (!placeholderAllowed) refuse("placeholder uid");
        } else {
            // The bytes are read as unsigned because plain char may be signed: the UTF-8 byte 0xC3
            // would then be -61, fall below 0x20 and be refused as a control byte.
            for (unsigned char c : value) {
                if (c < 0x20 || c == 0x7F) {
                    refuse("control byte in uid");
                    break;
                }
            }
        }
        return value;
    }

    // Checks a value already in hand, so it serves both raw parameters and texts decoded from
    // JSON. `what` only names the value in the reason. An empty value passes.
    std::string printable(const char* what, std::string value, size_t maxBytes) {
        if (!ok()) return value;
        if (value.size() > maxBytes) {
            refuse(std::string(what) + " too long");
        } else if (!isPrintableUtf8(value)) {
            refuse(std::string(what) + " is not printable UTF-8");
        }
        return value;
    }

    /// A decimal integer as the game writes it: an optional '-' and 1 to 10 digits.
    std::int64_t integer(const char* key) {
        // The cap of 11 bytes keeps every accepted number far inside the int64 range, so callers
        // can compare and subtract without overflow.
        const std::string text = take(key, 11);
        if (!ok()) return 0;
        std::int64_t value = 0;
        const char* begin = text.data();
        const char* end = text.data() + text.size();
        const bool digitsOnly = text.find_first_not_of("-0123456789") == std::string::npos;
        const auto [stop, error] = std::from_chars(begin, end, value);
        // from_chars stops at the first byte it cannot use, so stop must equal end: "1-2" parses
        // as 1, stops at the '-' and is refused. A lone "-" gives an error instead.
        if (text.empty() || !digitsOnly || error != std::errc() || stop != end) {
            refuse(std::string("malformed ") + key);
        }
        return value;
    }

    /// The submitted score: an integer from 0 to the configured bound.
    std::int32_t score(const Limits& limits) {
        const std::int64_t value = integer("score");
        if (ok() && (value < 0 || value > limits.maxScore)) refuse("score out of range");
        // For an accepted score the range check makes this cast lossless, since maxScore is itself
        // an int32. After a refusal the result may be meaningless, but finish drops it.
        return static_cast<std::int32_t>(value);
    }

    PlayerInfo playerInfo() {
        const std::string text = take("uinfo", kMaxInfoBytes);
        if (!ok()) return {};
        rapidjson::Document info;
        info.Parse(text.data(), text.size());
        if (info.HasParseError() || !info.IsObject()) {
            refuse("uinfo is not a JSON object");
            return {};
        }
        // Members other than these two are ignored, unlike in week(), where an extra member leads
        // to refusal.
        const auto nick = info.FindMember("nick");
        const auto other = info.FindMember("other");
        if (nick == info.MemberEnd() || !nick->value.IsString() || other == info.MemberEnd() ||
            !other->value.IsString()) {
            refuse("uinfo needs the texts nick and other");
            return {};
        }
        PlayerInfo result;
        result.nick = printable("nick", std::string(nick->value.GetString(), nick->value.GetStringLength()),
                                kMaxNickBytes);
        result.other = printable(
            "other", std::string(other->value.GetString(), other->value.GetStringLength()), kMaxOtherBytes);
        return result;
    }

    /// The type object {"week":"<key>"}; only weekly boards are kept, and only near the present.
    std::string week(std::time_t now) {
        const std::string text = take("type", kMaxTypeBytes);
        if (!ok()) return {};
        rapidjson::Document type;
        type.Parse(text.data(), text.size());
        if (type.HasParseError() || !type.IsObject()) {
            refuse("type is not a JSON object");
            return {};
        }
        const auto week = type.FindMember("week");
        if (type.MemberCount() != 1 || week == type.MemberEnd() || !week->value.IsString()) {
            refuse("only weekly boards are kept");
            return {};
        }
        // The key is returned as the client wrote it; the parsed week serves only for the checks.
        std::string key(week->value.GetString(), week->value.GetStringLength());
        const std::optional<Week> parsed = parseWeekKey(key);
        if (!parsed) {
            refuse("malformed week key");
        } else if (!isCurrentOrNeighbouringWeek(*parsed, now)) {
            refuse("week key is not the current week or a neighbouring one");
        }
        return key;
    }

private:
    // Held by reference, so the parameters must outlive the reader.
    const QueryParams& params_;
    std::string refusal_;
};

template <class Request>
Checked<Request> finish(const ParamReader& reader, Request request) {
    // A refused request is dropped whole, so the half-filled fields left by skipped reads never
    // reach a caller. On success the refusal is empty.
    if (!reader.ok()) return {std::nullopt, reader.refusal()};
    return {std::move(request), {}};
}

// Length of a UTF-8 sequence from its first byte; 0 for a byte that cannot start one.
int sequenceLength(unsigned char first) {
    // 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1 could only start overlong forms, and
    // from 0xF5 on the code would exceed 0x10FFFF; all of these fall through to 0.
    if (first < 0x80) return 1;
    if (first >= 0xC2 && first <= 0xDF) return 2;
    if (first >= 0xE0 && first <= 0xEF) return 3;
    if (first >= 0xF0 && first <= 0xF4) return 4;
    return 0;
}

}  // namespace

// Decodes one code point per round and gives up at the first bad one. An empty text counts as
// printable, which is what lets an empty nick through.
bool isPrintableUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto first = static_cast<unsigned char>(text[i]);
        const int length = sequenceLength(first);
        // Must come before the loop below, which reads length - 1 further bytes: a text ending in
        // a lone 0xC3 is refused here rather than read past its end.
        if (length == 0 || i + static_cast<size_t>(length) > text.size()) return false;
        // The shift leaves the payload bits of the first byte: 0x1F for length 2, 0x0F for 3, 0x07
        // for 4. For the bytes C3 A9, 0xC3 gives 3, and (3 << 6) | 0x29 is 0xE9.
        std::uint32_t code = length == 1 ? first : first & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Indexed by sequence length: the lowest code that really needs that many bytes. E0 80 80
        // decodes to 0, below 0x800, and so is overlong.
        const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        const bool overlong = code < smallest[length];
        const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
        const bool control = code < 0x20 || (code >= 0x7F && code <= 0x9F);
        // The upper bound still matters after sequenceLength: F4 90 80 80 has a valid first byte
        // but decodes to 0x110000.
        if (overlong || surrogate || control || code > 0x10FFFF) return false;
        i += static_cast<size_t>(length);
    }
    return true;
}

Checked<ProfileRequest> checkProfileRequest(const QueryParams& params, const Limits& limits) {
    ParamReader reader(params);
    ProfileRequest request;
    request.appId = reader.appId(limits);
    request.uid = reader.uid();
    request.profile = reader.playerInfo();
    return finish(reader, std::move(request));
}

Checked<NickRequest> checkNickRequest(const QueryParams& params, const Limits& limits) {
    ParamReader reader(params);
    NickRequest request;
    request.appId = reader.appId(limits);
    request.uid = reader.uid();
    // take runs first, as the argument, so a missing, repeated or too long nick is reported by it
    // and printable is left with the character check.
    request.nick = reader.printable("nick", reader.take("nick", kMaxNickBytes), kMaxNickBytes);
    return finish(reader, std::move(request));
}

Checked<ScoreRequest> checkScoreRequest(const QueryParams& params, const Limits& limits, std::time_t now) {
    ParamReader reader(params);
    ScoreRequest request;
    request.board.appId = reader.appId(limits);
    request.uid = reader.uid();
    request.board.tag = reader.tag();
    request.score = reader.score(limits);
    request.profile = reader.playerInfo();
    request.board.week = reader.week(now);
    return finish(reader, std::move(request));
}

Checked<ProofRequest> checkProofRequest(const QueryParams& params, std::string_view body, const Limits& limits,
                                        std::time_t now) {
    ParamReader reader(params);
    ProofRequest request;
    request.board.appId = reader.appId(limits);
    request.uid = reader.uid();
    request.board.tag = reader.tag();
    request.score = reader.score(limits);
    request.board.week = reader.week(now);
    // The body is parsed only once all parameters have passed, so a bad parameter is reported
    // before a bad body.
    if (reader.ok()) {
        std::optional<rules::GameProof> proof = rules::GameProof::fromText(body);
        if (proof) {
            request.proof = std::move(*proof);
            // XOR with the same key undoes itself: a seed 12 under key 10 arrives as 6, and 6 ^ 10
            // is 12 again. The key depends on the uid, which must already be read at this point.
            request.proof.seed ^= rules::playerSeedKey(request.uid);
        } else {
            reader.refuse("body is not a game proof");
        }
    }
    return finish(reader, std::move(request));
}

Checked<RankingRequest> checkRankingRequest(const QueryParams& params, const Limits& limits,
                                            std::time_t now) {
    ParamReader reader(params);
    RankingRequest request;
    request.board.appId = reader.appId(limits);
    // The placeholder is let through for this request alone; the other check functions refuse it.
    request.uid = reader.uid(true);
    request.board.tag = reader.tag();
    request.board.week = reader.week(now);
    const std::int64_t start = reader.integer("start");
    const std::int64_t end = reader.integer("end");
    // The order of the tests leaves 0 <= start <= end before the difference is taken. With the
    // default limits, 0 to 100 passes, while 0 to 101 and 9950 to 10001 are refused.
    if (reader.ok() &&
        (start < 0 || end < start || end - start > limits.maxPageRows || end > limits.maxRankDepth)) {
        reader.refuse("start and end out of range");
    }
    // Both values fit an int once the check has passed, because end is bounded by maxRankDepth, an
    // int, and start by end.
    request.start = static_cast<int>(start);
    request.end = static_cast<int>(end);
    return finish(reader, std::move(request));
}

}  // namespace lbserver
