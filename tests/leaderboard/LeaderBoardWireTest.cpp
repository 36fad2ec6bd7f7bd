/*
 * Fixes the exact text of the leaderboard requests, from whole URLs down to the JSON and
 * percent-encoding they are built from. Information maps and type objects become JSON text with
 * sorted keys, and that text is then percent-encoded as a single query value. Separate tests take
 * each of these steps alone, so a failing URL can be traced to the step that changed. The URL
 * length limit and the hiding of the uid are checked on finished URLs.
 */
#include "leaderboard/LeaderBoardWire.h"

#include <gtest/gtest.h>

#include <functional>

namespace tesk {
namespace {

const RequestIdentity kIdentity{"http://lb.test", "1001", "dev-1"};

// Inserts other before nick, the reverse of the order the URLs must show. A JSON text that
// followed the order of insertion would therefore fail the register and submission cases.
InfoMap infoFilledOtherFirst(const std::string& nick, const std::string& country) {
    InfoMap info;
    info["other"] = country;
    info["nick"] = nick;
    return info;
}

TEST(LeaderBoardWire, RequestUrlsAreExact) {
    struct Case {
        const char* what;
        // Holds the call, not its result, so builders with different parameters fit one table and
        // run only in the loop below.
        std::function<std::string()> build;
        const char* url;
    };
    const Case cases[] = {
        {"register sends nick before other whatever the filling order",
         [] { return registerUserUrl(kIdentity, infoFilledOtherFirst("Ann", "US")); },
         "http://lb.test/api/index/setUserInfo?appid=1001"
         "&uinfo=%7B%22nick%22%3A%22Ann%22%2C%22other%22%3A%22US%22%7D&uid=dev-1"},
        {"a quote in the name is escaped in the JSON text, then the text is encoded",
         [] { return registerUserUrl(kIdentity, infoFilledOtherFirst("Jo\"e", "US")); },
         "http://lb.test/api/index/setUserInfo?appid=1001"
         "&uinfo=%7B%22nick%22%3A%22Jo%5C%22e%22%2C%22other%22%3A%22US%22%7D&uid=dev-1"},
        {"rename encodes a space and an ampersand", [] { return updateUserNameUrl(kIdentity, "A &B"); },
         "http://lb.test/api/index/upNickName?appid=1001&uid=dev-1&nick=A%20%26B"},
        {"rename passes multi-byte names as encoded UTF-8 bytes",
         [] { return updateUserNameUrl(kIdentity, "Zo\xC3\xAB"); },
         "http://lb.test/api/index/upNickName?appid=1001&uid=dev-1&nick=Zo%C3%AB"},
        {"weekly submission carries the score and the week object",
         [] {
             // The period becomes {"week":"202401"}, which is encoded as
             // %7B%22week%22%3A%22202401%22%7D: braces, quotes and the colon are escaped while
             // letters and digits stay as they are.
             return commitScoreUrl(kIdentity, 1234, "weeklist", TypeWeek, "202401",
                                   infoFilledOtherFirst("Ann", "US"));
         },
         "http://lb.test/api/index/setRaktype?appid=1001&uid=dev-1&tag=weeklist&score=1234"
         "&uinfo=%7B%22nick%22%3A%22Ann%22%2C%22other%22%3A%22US%22%7D&type=%7B%22week%22%3A%22202401%22%7D"},
        {"a negative score keeps its sign",
         [] { return commitScoreUrl(kIdentity, -5, "weeklist", TypeDay, "d", {}); },
         "http://lb.test/api/index/setRaktype?appid=1001&uid=dev-1&tag=weeklist&score=-5"
         "&uinfo=%7B%7D&type=%7B%22day%22%3A%22d%22%7D"},
        {"all-time submission uses the allrak member",
         [] { return commitScoreUrl(kIdentity, 7, "weeklist", TypeAllRank, "ignored", {}); },
         "http://lb.test/api/index/setRaktype?appid=1001&uid=dev-1&tag=weeklist&score=7"
         "&uinfo=%7B%7D&type=%7B%22allrak%22%3A%22allrak%22%7D"},
        {"a weekly proof names the score it proves and the week, nothing of the proof itself",
         [] { return submitProofUrl(kIdentity, 1234, "weeklist", TypeWeek, "202401"); },
         "http://lb.test/api/index/setRakProof?appid=1001&uid=dev-1&tag=weeklist&score=1234"
         "&type=%7B%22week%22%3A%22202401%22%7D"},
        {"weekly download",
         [] { return downloadRankingUrl(kIdentity, "weeklist", 0, 33, TypeWeek, "202453"); },
         "http://lb.test/api/index/getUserRakInfo?appid=1001&uid=dev-1&tag=weeklist"
         "&type=%7B%22week%22%3A%22202453%22%7D&start=0&end=33"},
        {"download with a type outside 0 to 3 sends the empty object",
         [] {
             // An unknown type does not drop the parameter. The type object is empty, so its text
             // {} is sent as %7B%7D, and the period "x" appears nowhere.
             return downloadRankingUrl(kIdentity, "weeklist", 0, 33, static_cast<LeaderBoradType>(7), "x");
         },
         "http://lb.test/api/index/"
         "getUserRakInfo?appid=1001&uid=dev-1&tag=weeklist&type=%7B%7D&start=0&end=33"},
        {"all-time download is keyed day",
         [] { return downloadRankingUrl(kIdentity, "weeklist", -1, 2, TypeAllRank, "x"); },
         "http://lb.test/api/index/getUserRakInfo?appid=1001&uid=dev-1&tag=weeklist"
         "&type=%7B%22day%22%3A%22allrak%22%7D&start=-1&end=2"},
        {"an unreachable SDK's uid is encoded like any value",
         [] {
             // The identity's third member is sent as the uid, so {} arrives as %7B%7D. The base
             // URL in the first member is put in front unencoded, with its colon and slashes
             // intact.
             return updateUserNameUrl({"https://x.test", "1001", "{}"}, "n");
         },
         "https://x.test/api/index/upNickName?appid=1001&uid=%7B%7D&nick=n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.build(), c.url) << c.what;
    }
}

TEST(LeaderBoardWire, JsonSentenceOrdersKeysAndEscapes) {
    struct Case {
        InfoMap members;
        const char* text;
    };
    const Case cases[] = {
        {{}, "{}"},
        {{{"b", "2"}, {"a", "1"}}, R"({"a":"1","b":"2"})"},
        // Byte order: upper case before lower case, UTF-8 lead bytes after ASCII.
        {{{"\xC3\xA9", "e"}, {"z", "z"}, {"B", "b"}}, "{\"B\":\"b\",\"z\":\"z\",\"\xC3\xA9\":\"e\"}"},
        {{{"k", "a\"b\\c"}}, R"({"k":"a\"b\\c"})"},
        {{{"k", std::string("\x01\n\x1F", 3)}}, R"({"k":"\u0001\u000A\u001F"})"},
        {{{"k", "\x7F/\xE2\x82\xAC"}}, "{\"k\":\"\x7F/\xE2\x82\xAC\"}"},
        {{{"q\"", ""}}, R"({"q\"":""})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(createJsonSentence(c.members), c.text);
    }
}

// Bytes are encoded one at a time as a percent sign and two upper-case hex digits, so a space is
// %20 and not a plus. The explicit length of 2 is needed because a plain literal would end at its
// zero byte. 0xFF guards against sign extension where char is signed.
TEST(LeaderBoardWire, PercentEncodingKeepsOnlyUnreservedBytes) {
    struct Case {
        std::string text;
        const char* encoded;
    };
    const Case cases[] = {
        {"AZaz09-._~", "AZaz09-._~"},
        {" &=+/?#%", "%20%26%3D%2B%2F%3F%23%25"},
        {std::string("\0\xFF", 2), "%00%FF"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(percentEncode(c.text), c.encoded);
    }
}

TEST(LeaderBoardWire, TypeObjectsDifferOnlyForTheAllTimeBoard) {
    struct Case {
        // Kept as a plain integer so that 4 and -1, which name no board, can sit in the table. It
        // also prints as a number when a check fails.
        int32_t type;
        InfoMap submission;
        InfoMap download;
    };
    const Case cases[] = {
        {TypeAllRank, {{"allrak", "allrak"}}, {{"day", "allrak"}}},
        {TypeMonth, {{"month", "202401"}}, {{"month", "202401"}}},
        {TypeWeek, {{"week", "202401"}}, {{"week", "202401"}}},
        {TypeDay, {{"day", "202401"}}, {{"day", "202401"}}},
        {4, {}, {}},
        {-1, {}, {}},
    };
    // The same period goes to both functions. Month, week and day use it unchanged; the all-time
    // board ignores it and is sent as {"allrak":"allrak"} but asked for as {"day":"allrak"}. Types
    // out of range give an empty map both ways.
    for (const Case& c : cases) {
        const auto type = static_cast<LeaderBoradType>(c.type);
        EXPECT_EQ(submissionTypeObject(type, "202401"), c.submission) << c.type;
        EXPECT_EQ(downloadTypeObject(type, "202401"), c.download) << c.type;
    }
}

TEST(LeaderBoardWire, UrlLimitIsInclusive) {
    // A URL of exactly kMaxUrlBytes still fits; one byte more does not.
    EXPECT_TRUE(fitsUrlLimit(std::string(kMaxUrlBytes, 'a')));
    EXPECT_FALSE(fitsUrlLimit(std::string(kMaxUrlBytes + 1, 'a')));
}

// Only a parameter named exactly uid is masked, so uidx and xuid keep their values. The mask
// covers the value up to the next ampersand or the end of the URL, and it works in first, middle
// and last place. A URL without a query comes back unchanged.
TEST(LeaderBoardWire, RedactedUrlHidesOnlyTheUid) {
    struct Case {
        std::string url;
        const char* redacted;
    };
    const Case cases[] = {
        {downloadRankingUrl(kIdentity, "weeklist", 0, 33, TypeWeek, "202401"),
         "http://lb.test/api/index/getUserRakInfo?appid=1001&uid=***&tag=weeklist"
         "&type=%7B%22week%22%3A%22202401%22%7D&start=0&end=33"},
        {registerUserUrl(kIdentity, {}),
         "http://lb.test/api/index/setUserInfo?appid=1001&uinfo=%7B%7D&uid=***"},
        {"http://lb.test/a?uidx=1&xuid=2", "http://lb.test/a?uidx=1&xuid=2"},
        {"http://lb.test/a?uid=1", "http://lb.test/a?uid=***"},
        {"http://lb.test/a", "http://lb.test/a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(redactUid(c.url), c.redacted);
    }
}

}  // namespace
}  // namespace tesk
