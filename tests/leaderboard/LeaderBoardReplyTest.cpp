/*
 * Checks how a leaderboard reply's text becomes plain values and how those change the player's
 * standing, with no network involved. A body first has to pass the success test; readRankingReply
 * then splits its data array into the player's own record, taken from the first element, and the
 * ranking rows after it. applyOwnRecord merges the own record into the local standing, and
 * appendRankRows copies the rows into the caller's player type. The printers ahead of the tests
 * make failed comparisons readable.
 */
#include "leaderboard/LeaderBoardReply.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tesk {

void PrintTo(const OwnRecord& own, std::ostream* out) {
    *out << "{r=" << own.rank << " s=" << own.score << " nick=" << own.nick.value_or("<none>") << "}";
}

void PrintTo(const RankRow& row, std::ostream* out) {
    *out << "{u=" << row.uid << " nick=" << row.nick.value_or("<none>")
         << " country=" << row.country.value_or("<none>") << " s=" << row.score << "}";
}

void PrintTo(const OwnStanding& s, std::ostream* out) {
    *out << "{rank=" << s.theRst << " day=" << s.dayHighScore << " best=" << s.highScore
         << " mode=" << s.modeHighScore << " name=" << s.playerName << "}";
}

namespace {

// The status has to be the JSON integer 1: the text "1", the number 1.0 and true are all refused,
// as is any text after the document. With an array at the root, one object element that passes is
// enough, even after a failing one, but arrays inside that array are not searched.
TEST(LeaderBoardReply, SuccessTestAcceptsOnlyIntegerStatusOne) {
    struct Case {
        const char* body;
        bool success;
    };
    const Case cases[] = {
        {R"({"status":1})", true},
        {R"({"status":1,"data":[]})", true},
        {R"({"status":0})", false},
        {R"({"status":2})", false},
        {R"({"status":"1"})", false},
        {R"({"status":1.0})", false},
        {R"({"status":true})", false},
        {R"({"status":null})", false},
        {R"({"state":1})", false},
        {"", false},
        {"not json", false},
        {R"({"status":1} trailing)", false},
        {R"([{"status":0},{"status":1}])", true},
        {R"([1,"x",{"status":1}])", true},
        {R"([{"status":"1"},{"status":1.0}])", false},
        {"[]", false},
        {"[[{\"status\":1}]]", false},
        {"1", false},
        {"\"status\"", false},
        {"null", false},
        {"true", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(replyReportsSuccess(true, c.body), c.success) << c.body;
    }
}

// The transfer flag outranks the body: even a reply that would parse and pass gives no success and
// no ranking.
TEST(LeaderBoardReply, FailedTransferIsFailureWhateverTheBody) {
    EXPECT_FALSE(replyReportsSuccess(false, R"({"status":1})"));
    EXPECT_FALSE(readRankingReply(false, R"({"status":1,"data":[{"s":5}]})").has_value());
}

// A parser that recursed for each bracket could overflow the stack on a million levels, so depth
// must end in a refusal, not a crash.
TEST(LeaderBoardReply, DeeplyNestedBodyIsRejectedWithoutExhaustingTheStack) {
    const size_t depth = 1'000'000;
    const std::string body = std::string(depth, '[') + std::string(depth, ']');
    EXPECT_FALSE(replyReportsSuccess(true, body));
    // Here the outer reply is shallow and the depth sits inside the text of i, which is parsed
    // separately. Only that text is rejected: the record keeps its score of 1, with rank 0 and no
    // nick.
    const std::string nestedInfo = R"({"status":1,"data":[{"s":1,"i":")" + std::string(depth, '[') + "\"}]}";
    const auto reply = readRankingReply(true, nestedInfo);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->own, (OwnRecord{0, 1, std::nullopt}));
}

// The first element of data is the own record by position alone. If it is unusable, own stays
// empty and the next element is still a row, not a replacement. In a row only s is essential: a
// bad u becomes an empty uid, and a bad nick leaves a good country in place. An s of 4294967296 is
// 2^32, too large for 32 bits, so that row is dropped, while an s of 0 is kept.
TEST(LeaderBoardReply, RankingRepliesParseIntoPlainValues) {
    struct Case {
        const char* what;
        const char* body;
        std::optional<OwnRecord> own;
        std::vector<RankRow> rows;
    };
    const Case cases[] = {
        {"own record and rows",
         R"({"status":1,"data":[{"r":12,"s":3000,"i":"{\"nick\":\"Ann\",\"other\":\"US\"}"},)"
         R"({"s":5000,"u":"u1","i":"{\"nick\":\"Bo\",\"other\":\"DE\"}"},{"s":4000,"u":"u2","i":"{\"nick\":\"Cy\"}"}]})",
         OwnRecord{12, 3000, "Ann"},
         {{"u1", "Bo", "DE", 5000}, {"u2", "Cy", std::nullopt, 4000}}},
        {"own record without s is left out, the rows after it are read",
         R"({"status":1,"data":[{"r":3,"i":"{\"nick\":\"Ann\"}"},{"s":10,"u":"a","i":"{}"}]})",
         std::nullopt,
         {{"a", std::nullopt, std::nullopt, 10}}},
        {"own record without r or i",
         R"({"status":1,"data":[{"s":-1}]})",
         OwnRecord{0, -1, std::nullopt},
         {}},
        {"i members that are not text holding an object, and a u that is not text",
         R"({"status":1,"data":[{"s":1,"r":"7","i":{"nick":"N"}},{"s":2,"u":"a","i":"oops"},)"
         R"({"s":3,"u":"b","i":"[1]"},{"s":4,"u":"c","i":"5"},{"s":5,"u":6,"i":"{\"nick\":5,\"other\":\"FR\"}"},)"
         R"({"s":6,"u":"d"}]})",
         OwnRecord{0, 1, std::nullopt},
         {{"a", std::nullopt, std::nullopt, 2},
          {"b", std::nullopt, std::nullopt, 3},
          {"c", std::nullopt, std::nullopt, 4},
          {"", std::nullopt, "FR", 5},
          {"d", std::nullopt, std::nullopt, 6}}},
        {"elements that are not objects or whose s is not a 32-bit integer are left out",
         R"({"status":1,"data":[{"s":9},7,{"s":"8","u":"x"},{"s":1.5,"u":"y"},{"s":4294967296,"u":"z"},{"s":0,"u":"w"}]})",
         OwnRecord{0, 9, std::nullopt},
         {{"w", std::nullopt, std::nullopt, 0}}},
        {"only a v of the integer 1 marks a row verified; older servers send none",
         R"({"status":1,"data":[{"s":9},{"s":8,"u":"a","v":1},{"s":7,"u":"b","v":0},{"s":6,"u":"c","v":true},)"
         R"({"s":5,"u":"d","v":"1"},{"s":4,"u":"e","v":2},{"s":3,"u":"f"}]})",
         OwnRecord{0, 9, std::nullopt},
         {{"a", std::nullopt, std::nullopt, 8, true},
          {"b", std::nullopt, std::nullopt, 7},
          {"c", std::nullopt, std::nullopt, 6},
          {"d", std::nullopt, std::nullopt, 5},
          {"e", std::nullopt, std::nullopt, 4},
          {"f", std::nullopt, std::nullopt, 3}}},
        {"no data", R"({"status":1})", std::nullopt, {}},
        {"data not an array", R"({"status":1,"data":{"s":1}})", std::nullopt, {}},
        {"data empty", R"({"status":1,"data":[]})", std::nullopt, {}},
        {"array root that passes the test", R"([{"status":1,"data":[{"s":1}]}])", std::nullopt, {}},
    };
    for (const Case& c : cases) {
        const auto reply = readRankingReply(true, c.body);
        // Missing or malformed data still yields a reply, just an empty one; only a failed success
        // test yields none.
        ASSERT_TRUE(reply.has_value()) << c.what;
        EXPECT_EQ(reply->own, c.own) << c.what;
        EXPECT_EQ(reply->rows, c.rows) << c.what;
    }
}

// No reply at all is a different result from an empty ranking, so callers can tell a refusal from
// a week without entries. Data sent along with status 0 is ignored.
TEST(LeaderBoardReply, RankingReplyThatFailsTheTestGivesNothing) {
    for (const char* body : {R"({"status":0,"data":[{"s":5}]})", "", "{", R"([{"status":0}])"}) {
        EXPECT_FALSE(readRankingReply(true, body).has_value()) << body;
    }
}

// The parser sets no cap of its own at this size, although the download in the client tests asks
// only for 0 to 33.
TEST(LeaderBoardReply, FortyRowsAreAllKept) {
    // The first element becomes the own record, so 41 elements give 40 rows.
    std::string body = R"({"status":1,"data":[{"s":1})";
    for (int i = 0; i < 40; ++i)
        body += R"(,{"s":)" + std::to_string(1000 - i) + R"(,"u":"u)" + std::to_string(i) + "\"}";
    body += "]}";
    const auto reply = readRankingReply(true, body);
    ASSERT_TRUE(reply.has_value());
    ASSERT_EQ(reply->rows.size(), 40u);
    // The last pass has i = 39, hence uid u39 and score 1000 - 39 = 961.
    EXPECT_EQ(reply->rows.back(), (RankRow{"u39", std::nullopt, std::nullopt, 961}));
}

// Rank, name and scores are merged separately. A rank of 0 or below becomes kUnranked, and a name
// is taken whenever one is present, even an empty one. A positive score replaces all three local
// scores, also when it is lower, so 3000 wins over 5000. A score of -1 means none this week and is
// handled by the rule and the flag; 0 and -2 leave the scores alone.
TEST(LeaderBoardReply, OwnRecordAppliesToTheStanding) {
    // Every score starts at 5000, so each field a case changes shows up against the same value.
    const OwnStanding local{7, 5000, 5000, 5000, "Player1"};
    constexpr auto kReset = NoScoreRule::ResetScores;
    constexpr auto kKeep = NoScoreRule::KeepScores;
    struct Case {
        const char* what;
        std::optional<OwnRecord> own;
        // Matters when a score of -1 meets ResetScores: true clears all three scores, false clears
        // the day and mode scores but keeps highScore at 5000.
        bool isHaveOnLineRMS;
        NoScoreRule rule;
        OwnStanding expected;
    };
    const Case cases[] = {
        {"server score overrides a higher local best, rank and name taken",
         OwnRecord{12, 3000, "Ann"},
         true,
         kReset,
         {12, 3000, 3000, 3000, "Ann"}},
        {"rank 0 is unranked",
         OwnRecord{0, 100, std::nullopt},
         true,
         kReset,
         {kUnranked, 100, 100, 100, "Player1"}},
        {"negative rank is unranked",
         OwnRecord{-4, 100, std::nullopt},
         true,
         kReset,
         {kUnranked, 100, 100, 100, "Player1"}},
        {"no score this week with a stored record resets every best",
         OwnRecord{1, -1, std::nullopt},
         true,
         kReset,
         {1, 0, 0, 0, "Player1"}},
        {"no score on a first start keeps the best",
         OwnRecord{1, -1, std::nullopt},
         false,
         kReset,
         {1, 0, 5000, 0, "Player1"}},
        {"no score on the leaderboard screen changes no score",
         OwnRecord{2, -1, "Bo"},
         true,
         kKeep,
         {2, 5000, 5000, 5000, "Bo"}},
        {"score 0 changes no score",
         OwnRecord{3, 0, std::nullopt},
         true,
         kReset,
         {3, 5000, 5000, 5000, "Player1"}},
        {"score below -1 changes no score",
         OwnRecord{3, -2, std::nullopt},
         true,
         kReset,
         {3, 5000, 5000, 5000, "Player1"}},
        {"an empty server name is still a name",
         OwnRecord{3, 0, ""},
         true,
         kReset,
         {3, 5000, 5000, 5000, ""}},
        {"no own record changes nothing, not even the rank", std::nullopt, true, kReset, local},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(applyOwnRecord(c.own, local, c.isHaveOnLineRMS, c.rule), c.expected) << c.what;
    }
}

// Appending must leave the entries already in the list alone and keep the reply's order. A missing
// nick or country turns into an empty text, since the target's fields are plain strings, and the
// verified mark is carried over.
TEST(LeaderBoardReply, RowsAreAppendedWithEmptyTextsForMissingValues) {
    // The wire knows no game types: any row with these fields will do.
    struct RankPlayer {
        std::string uid, nick, country;
        int32_t score = 0;
        bool verified = false;
        // Lets the vectors be compared field by field, so a wrong value in any column fails the
        // test.
        bool operator==(const RankPlayer&) const = default;
    };
    std::vector<RankPlayer> players{{"old", "Old", "GB", 1, false}};
    RankingReply reply;
    reply.rows = {{"u1", "Bo", std::nullopt, 50, true}, {"", std::nullopt, "DE", 40, false}};
    appendRankRows(reply, players);
    EXPECT_EQ(players, (std::vector<RankPlayer>{
                           {"old", "Old", "GB", 1, false}, {"u1", "Bo", "", 50, true}, {"", "", "DE", 40, false}}));
}

}  // namespace
}  // namespace tesk
