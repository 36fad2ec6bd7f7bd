// The four endpoints driven over loopback HTTP with the game's URL forms, against every backend.

#include <gtest/gtest.h>

#include <set>

#include "fixtures/server/GameClient.h"
#include "fixtures/server/ServerHarness.h"
#include "server/StoreFactory.h"

namespace lbtest {
namespace {

using lbserver::Backend;

// Takes calendar values as people write them and shifts them to what std::tm expects: years since
// 1900 and months from 0, so (2026, 3, 18, 12, 0) is stored as year 126, month 2. The result is a
// moment in the local time zone of the machine running the tests. tm_isdst = -1 lets mktime work
// out whether daylight saving applies; a fixed 0 or 1 could move the moment by an hour.
std::time_t localMoment(int year, int month, int day, int hour, int minute) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// 18 March 2026 is day 76 of the year: week 11.
const std::time_t kNow = localMoment(2026, 3, 18, 12, 0);
// A key is the year followed by a two-digit week. The keys in these tests fit the rule zero-based
// day of the year / 7 + 1: 18 March is day 76, 76 / 7 is 10, plus one is 11.
constexpr const char* kWeek = "202611";
constexpr const char* kLastWeek = "202610";

// Runs each test once per backend against a real server on a loopback port. gtest builds a new
// fixture object for each test, so the SQLite file starts out empty in its own directory, while
// the Redis process is shared by the whole suite and has to be emptied in SetUp.
class LeaderboardProtocol : public ::testing::TestWithParam<Backend> {
protected:
    // A missing Redis is no failure here: redis_ stays null, the reason is kept for the skip
    // message, and the SQLite runs go ahead.
    static void SetUpTestSuite() { redis_ = RedisProcess::start(whyNoRedis_); }
    static void TearDownTestSuite() { redis_.reset(); }

    void SetUp() override {
        // Both the skip and a failed ASSERT return from SetUp at once, and gtest then leaves out
        // the test body, so no test runs against data left by the one before it.
        if (GetParam() == Backend::Redis) {
            if (!redis_) GTEST_SKIP() << "Redis backend not tested: " << whyNoRedis_;
            ASSERT_TRUE(redis_->flushAll());
        }
        startAt(kNow);
    }

    // (Re)starts the server on the same stored data with the clock fixed at `now`.
    void startAt(std::time_t now) {
        // The client goes before the server it talks to, and the old server goes before openStore
        // runs below, so two servers never have the same database open at once.
        client_.reset();
        server_.reset();
        lbserver::ServerSettings settings;
        settings.backend = GetParam();
        settings.databasePath = (dir_.path() / "leaderboard.sqlite3").string();
        // Port 0 is only reached when Redis did not start, and then only the SQLite runs get this
        // far.
        settings.redisPort = redis_ ? redis_->port() : 0;
        settings.threads = 4;
        // The clock captures `now` by value, so time stands still for this server and the accepted
        // weeks cannot shift while a test runs.
        server_ = InProcessServer::start(lbserver::openStore(settings), {.clock = [now] { return now; }});
        ASSERT_TRUE(server_) << "the server did not start";
        client_ = std::make_unique<GameClient>(server_->port());
    }

    // Valid only after startAt has succeeded, and only until the next startAt, which replaces the
    // client.
    GameClient& client() { return *client_; }

    // A failed download is recorded as a non-fatal failure and answered with a default Ranking, so
    // callers can go on comparing fields without checking for a missing value. The default window
    // of 0 to 33 is wider than any board these tests fill.
    Ranking ranking(const std::string& uid, const std::string& week = kWeek, int start = 0, int end = 33) {
        const std::optional<Ranking> result = client_->ranking(uid, week, start, end);
        EXPECT_TRUE(result) << "download for " << uid << " failed";
        return result.value_or(Ranking{});
    }

    // Keeps the rows in reply order, so comparing the result with a literal list checks the
    // ranking order as well as the contents.
    static std::vector<std::pair<long long, std::string>> scoresAndNicks(const Ranking& ranking) {
        std::vector<std::pair<long long, std::string>> rows;
        for (const RankingRow& row : ranking.rows) rows.emplace_back(row.score, row.nick);
        return rows;
    }

    // Static because SetUpTestSuite runs before any fixture object exists; inline allows the
    // definition to stay inside the class.
    static inline std::unique_ptr<RedisProcess> redis_;
    static inline std::string whyNoRedis_;
    // Members are destroyed in reverse order: the client first, then the server, and the directory
    // holding the database last.
    TempDir dir_;
    std::unique_ptr<InProcessServer> server_;
    std::unique_ptr<GameClient> client_;
};

// Rank 0 with best -1 stands for "no score" both for a registered player and for an unknown one.
// Only the presence of ownNick tells the two apart.
TEST_P(LeaderboardProtocol, RegisteredPlayerWithoutScoreHasOwnRecordMinusOne) {
    ASSERT_TRUE(client().registerUser("device-ann", "Ann", "DE").succeeded());
    const Ranking board = ranking("device-ann");
    EXPECT_EQ(board.rank, 0);
    EXPECT_EQ(board.best, -1);
    EXPECT_EQ(board.ownNick, "Ann");
    EXPECT_TRUE(board.rows.empty());

    // Asking about an unknown id is still a successful download, since ranking() would record a
    // failure otherwise.
    const Ranking stranger = ranking("device-never-seen");
    EXPECT_EQ(stranger.rank, 0);
    EXPECT_EQ(stranger.best, -1);
    EXPECT_FALSE(stranger.ownNick) << "a player the server does not know gets no name back";
}

TEST_P(LeaderboardProtocol, RenameStoresTheExactBytes) {
    // The names cover characters that mean something in JSON (quote, backslash) and in URLs
    // (ampersand, plus, equals, percent, question mark, hash), characters of two to four bytes,
    // the empty name, and a name of exactly 29 bytes. One of 30 bytes is refused further down.
    const std::vector<std::string> names = {"Say \"hi\"",
                                            "Tom & Jerry",
                                            "\xE6\x9D\x8E\xE5\xB0\x8F\xE9\xBE\x99",
                                            "Zo\xC3\xAB \xF0\x9F\x98\x80",
                                            "back\\slash",
                                            "a+b=c%20?#",
                                            "",
                                            "29 bytes exactly, not 30 ...."};
    // The score gives the player a row on the board, so the loop can check each new name in both
    // places a download shows it: the own record and the row. No registration comes first; the
    // submission itself brings nick and country.
    ASSERT_TRUE(client().submit("device-ren", 10, kWeek, "Player4711", "FR").succeeded());
    // The same player is renamed over and over, so each pass also shows that the previous name was
    // replaced and that no second row appeared.
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(client().rename("device-ren", name).succeeded());
        const Ranking board = ranking("device-ren");
        EXPECT_EQ(board.ownNick, name);
        ASSERT_EQ(board.rows.size(), 1u);
        EXPECT_EQ(board.rows[0].nick, name);
        EXPECT_EQ(board.rows[0].other, "FR") << "a rename keeps the country";
    }
}

TEST_P(LeaderboardProtocol, RegistrationCarriesQuotesAndMultiByteNames) {
    // Registration sends the nick inside the JSON uinfo value, so its quotes have to survive both
    // JSON escaping and percent encoding. The other field is the text "{}", which is refused as a
    // player id but accepted here.
    const std::string nick = "\"Q\" & \xD0\x96";
    ASSERT_TRUE(client().registerUser("device-q", nick, "{}").succeeded());
    EXPECT_EQ(ranking("device-q").ownNick, nick);
}

TEST_P(LeaderboardProtocol, KeepsBestScoresAndRanksTiesByWhoReachedThemFirst) {
    struct Submission {
        const char* uid;
        long long score;
        const char* nick;
    };
    // The order matters, as ties go to whoever reached the score first. After all seven, B holds
    // 900 from the second submission and D from the fifth, so B stays ahead; C climbs from 500 to
    // 700, and A keeps 500 despite the later 300.
    const Submission submissions[] = {
        {"dev-a", 500, "A"}, {"dev-b", 900, "B"},
        {"dev-c", 500, "C"}, {"dev-a", 300, "A"},  // lower than A's best: kept at 500
        {"dev-d", 900, "D"},                       // ties B, reached later
        {"dev-c", 700, "C"},                       // improves C past A
        {"dev-b", 900, "B"},                       // equal resubmission does not move B behind D
    };
    for (const Submission& s : submissions) {
        // A lower or equal score must still be answered with success; it just leaves the stored
        // best alone.
        ASSERT_TRUE(client().submit(s.uid, s.score, kWeek, s.nick, "US").succeeded())
            << s.uid << " " << s.score;
    }
    // Registered but without a score: this player must get no row and show rank 0 and best -1
    // below.
    ASSERT_TRUE(client().registerUser("dev-e", "E", "US").succeeded());

    const Ranking seenByA = ranking("dev-a");
    const std::vector<std::pair<long long, std::string>> expected = {
        {900, "B"}, {900, "D"}, {700, "C"}, {500, "A"}};
    EXPECT_EQ(scoresAndNicks(seenByA), expected);

    struct Own {
        const char* uid;
        long long rank;
        long long best;
    };
    // Ranks count from 1 and tied players get different ranks: B is 1 and D is 2, both with 900.
    for (const Own& own : {Own{"dev-b", 1, 900}, Own{"dev-d", 2, 900}, Own{"dev-c", 3, 700},
                           Own{"dev-a", 4, 500}, Own{"dev-e", 0, -1}}) {
        const Ranking board = ranking(own.uid);
        EXPECT_EQ(board.rank, own.rank) << own.uid;
        EXPECT_EQ(board.best, own.best) << own.uid;
    }

    // Rows never carry device ids, only opaque ids that stay the same and differ between players.
    std::set<std::string> opaque;
    // Read as a different player than seenByA was, so equal ids in both replies show that they do
    // not depend on who is asking.
    const Ranking again = ranking("dev-e");
    // Fatal on purpose: the loop indexes both replies with the same i.
    ASSERT_EQ(again.rows.size(), seenByA.rows.size());
    for (size_t i = 0; i < again.rows.size(); ++i) {
        const std::string& u = again.rows[i].u;
        EXPECT_TRUE(u.size() == 32 && u.find_first_not_of("0123456789abcdef") == std::string::npos) << u;
        EXPECT_EQ(u, seenByA.rows[i].u);
        EXPECT_EQ(u.find("dev-"), std::string::npos);
        opaque.insert(u);
    }
    // A set drops duplicates, so equal sizes mean that no two players share an id.
    EXPECT_EQ(opaque.size(), again.rows.size());
}

TEST_P(LeaderboardProtocol, StartAndEndSelectTheRowsInBetween) {
    // Player i scores i * 100, so the board runs from 600 down to 100 and dev-3 is fourth with
    // 300.
    for (int i = 1; i <= 6; ++i) {
        ASSERT_TRUE(
            client().submit("dev-" + std::to_string(i), i * 100, kWeek, "P" + std::to_string(i)).succeeded());
    }
    struct Window {
        int start;
        int end;
        std::vector<long long> scores;
    };
    // Positions count from 0 and end is exclusive: {1, 3} gives positions 1 and 2, which hold 500
    // and 400. A window reaching past the last row is cut short, and one that starts there or has
    // no width is empty but still succeeds.
    for (const Window& w : {Window{0, 33, {600, 500, 400, 300, 200, 100}}, Window{1, 3, {500, 400}},
                            Window{5, 33, {100}}, Window{6, 33, {}}, Window{0, 0, {}}}) {
        const Ranking board = ranking("dev-3", kWeek, w.start, w.end);
        std::vector<long long> scores;
        for (const RankingRow& row : board.rows) scores.push_back(row.score);
        EXPECT_EQ(scores, w.scores) << w.start << ".." << w.end;
        EXPECT_EQ(board.rank, 4) << "the own record does not depend on the window";
        EXPECT_EQ(board.best, 300);
    }
}

TEST_P(LeaderboardProtocol, EachWeekKeyIsItsOwnBoard) {
    // Last week's key is accepted because it is next to the current week. Its 1000 points must not
    // leak into the current board, where the same player has only 40 and ranks behind Y.
    ASSERT_TRUE(client().submit("dev-x", 1000, kLastWeek, "X").succeeded());
    ASSERT_TRUE(client().submit("dev-x", 40, kWeek, "X").succeeded());
    ASSERT_TRUE(client().submit("dev-y", 70, kWeek, "Y").succeeded());

    const Ranking last = ranking("dev-x", kLastWeek);
    EXPECT_EQ(scoresAndNicks(last), (std::vector<std::pair<long long, std::string>>{{1000, "X"}}));
    EXPECT_EQ(last.rank, 1);
    const Ranking current = ranking("dev-x", kWeek);
    EXPECT_EQ(scoresAndNicks(current),
              (std::vector<std::pair<long long, std::string>>{{70, "Y"}, {40, "X"}}));
    EXPECT_EQ(current.rank, 2);
    EXPECT_EQ(current.best, 40);
}

TEST_P(LeaderboardProtocol, PlaceholderIdReadsTheBoardWithoutAnOwnRecord) {
    ASSERT_TRUE(client().submit("dev-z", 55, kWeek, "Z").succeeded());
    // The id "{}" may read a board, but the refusals below show that it cannot submit, register or
    // rename.
    const Ranking board = ranking("{}");
    EXPECT_EQ(board.rank, 0);
    EXPECT_EQ(board.best, -1);
    EXPECT_FALSE(board.ownNick);
    EXPECT_EQ(scoresAndNicks(board), (std::vector<std::pair<long long, std::string>>{{55, "Z"}}));
}

// Requests that no honest client sends: each is refused with a failure reply and stores nothing.
TEST_P(LeaderboardProtocol, RefusesWhatNoHonestClientSends) {
    // Cases that are not about the id itself use this registered player, so a request that got
    // through would show up as a changed name or score in the checks at the end.
    const std::string victim = "dev-victim";
    ASSERT_TRUE(client().registerUser(victim, "Original", "US").succeeded());
    // Starts from default fields with a known player and the current week, then lets the case
    // change them, so the refusal can be put down to that one change. It only builds the URL; the
    // loop below sends it.
    auto submit = [&](auto change) {
        SubmitFields fields;
        fields.uid = victim;
        fields.week = kWeek;
        change(fields);
        return submitTarget(fields);
    };
    const std::string goodInfo = jsonSentence({{"nick", "N"}, {"other", "US"}});
    const std::string week = jsonSentence({{"week", kWeek}});
    struct Case {
        const char* what;
        bool post;
        std::string target;
    };
    // With the clock in week 11, the keys 202609 and 202613 are the nearest ones outside the
    // accepted range of 10 to 12.
    const Case cases[] = {
        {"week two weeks back", true, submit([](SubmitFields& f) { f.week = "202609"; })},
        {"week two weeks ahead", true, submit([](SubmitFields& f) { f.week = "202613"; })},
        {"week of another year", true, submit([](SubmitFields& f) { f.week = "202511"; })},
        {"malformed week", true, submit([](SubmitFields& f) { f.week = "2026x1"; })},
        {"week 54", true, submit([](SubmitFields& f) { f.week = "202654"; })},
        {"week 0", true, submit([](SubmitFields& f) { f.week = "202600"; })},
        {"daily board", true, submit([](SubmitFields& f) {
             // The value is a valid current week key, so only the member name "day" can be the
             // reason for the refusal.
             f.type = jsonSentence({{"day", kWeek}});
         })},
        {"extra type member", true, submit([](SubmitFields& f) {
             // The week member is fine by itself; the additional member alone has to cause the
             // refusal.
             f.type = jsonSentence({{"week", kWeek}, {"x", "1"}});
         })},
        {"type not JSON", true, submit([](SubmitFields& f) { f.type = "week=202611"; })},
        {"negative score", true, submit([](SubmitFields& f) { f.score = "-1"; })},
        {"absurd score", true, submit([](SubmitFields& f) { f.score = "100000001"; })},
        {"score beyond 32 bits", true, submit([](SubmitFields& f) { f.score = "99999999999"; })},
        {"score with letters", true, submit([](SubmitFields& f) { f.score = "12a"; })},
        {"score with plus", true, submit([](SubmitFields& f) { f.score = "+5"; })},
        {"empty score", true, submit([](SubmitFields& f) { f.score = ""; })},
        {"nick of 30 bytes", true, submit([](SubmitFields& f) { f.nick = std::string(30, 'n'); })},
        {"nick of ten 3-byte characters", true, submit([](SubmitFields& f) {
             // Ten characters of three bytes make 30 bytes, which shows that the nick limit counts
             // bytes and not characters. The field is cleared first because the loop appends.
             f.nick.clear();
             for (int i = 0; i < 10; ++i) f.nick += "\xE6\x9D\x8E";
         })},
        {"nick with newline", true, submit([](SubmitFields& f) { f.nick = "a\nb"; })},
        {"nick with DEL", true, submit([](SubmitFields& f) { f.nick = "a\x7F"; })},
        {"nick with C1 control", true, submit([](SubmitFields& f) { f.nick = "a\xC2\x85"; })},
        {"nick cut inside a character", true, submit([](SubmitFields& f) { f.nick = "ab\xE6\x9D"; })},
        {"country too long", true, submit([](SubmitFields& f) { f.other = std::string(17, 'C'); })},
        {"uinfo without other", true, submit([](SubmitFields& f) {
             f.uinfo = jsonSentence({{"nick", "N"}});
         })},
        {"uinfo not JSON", true, submit([](SubmitFields& f) { f.uinfo = "nick=N"; })},
        {"oversized uinfo", true, submit([](SubmitFields& f) {
             // Nick and country are both acceptable here, so it is the 300 bytes of padding that
             // must be turned down.
             f.uinfo = jsonSentence({{"nick", "N"}, {"other", "US"}, {"z", std::string(300, 'z')}});
         })},
        {"placeholder uid submits", true, submit([](SubmitFields& f) { f.uid = "{}"; })},
        {"oversized uid", true, submit([](SubmitFields& f) { f.uid = std::string(129, 'u'); })},
        {"uid with control byte", true, submit([](SubmitFields& f) { f.uid = "dev\x01victim"; })},
        {"app id with a colon", true, submit([](SubmitFields& f) { f.appid = "10:01"; })},
        {"unknown app id", true, submit([](SubmitFields& f) { f.appid = "1002"; })},
        {"unknown board tag", true, submit([](SubmitFields& f) { f.tag = "junklist"; })},
        {"registration for an unknown app", true, registerTarget("9999", victim, goodInfo)},
        {"rename for an unknown app", true, renameTarget("9999", victim, "Other")},
        {"download of an unknown app", false, downloadTarget("1002", victim, week, 0, 33)},
        {"missing score", true,
         "/api/index/setRaktype?appid=1001&uid=" + victim + "&tag=weeklist&uinfo=" + percentEncode(goodInfo) +
             "&type=" + percentEncode(week)},
        {"repeated uid", true, submit([](SubmitFields&) {}) + "&uid=dev-other"},
        {"placeholder uid registers", true, registerTarget("1001", "{}", goodInfo)},
        {"registration with long nick", true,
         registerTarget("1001", victim, jsonSentence({{"nick", std::string(30, 'n')}, {"other", "US"}}))},
        {"missing app id", true,
         "/api/index/setUserInfo?uinfo=" + percentEncode(goodInfo) + "&uid=" + victim},
        {"placeholder uid renames", true, renameTarget("1001", "{}", "Hacker")},
        {"rename of 30 bytes", true, renameTarget("1001", victim, std::string(30, 'r'))},
        {"rename with tab", true, renameTarget("1001", victim, "a\tb")},
        {"rename with NUL", true, renameTarget("1001", victim, std::string("a\0b", 3))},
        {"rename without nick", true, "/api/index/upNickName?appid=1001&uid=" + victim},
        {"download with end before start", false, downloadTarget("1001", victim, week, 10, 5)},
        {"download of 101 rows", false, downloadTarget("1001", victim, week, 0, 101)},
        {"download from a negative start", false, downloadTarget("1001", victim, week, -1, 33)},
        {"download too deep", false, downloadTarget("1001", victim, week, 10000, 10001)},
        {"download of an old week", false,
         downloadTarget("1001", victim, jsonSentence({{"week", "202601"}}), 0, 33)},
    };
    // The target is sent exactly as built. Each refusal must be an HTTP 400 whose body still has
    // the game's reply form, with status 0 and a msg.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Reply reply = c.post ? client().post(c.target) : client().get(c.target);
        EXPECT_EQ(reply.http, 400);
        EXPECT_FALSE(reply.succeeded());
        EXPECT_NE(reply.body.find("\"status\":0"), std::string::npos) << reply.body;
        EXPECT_NE(reply.body.find("\"msg\""), std::string::npos) << reply.body;
    }
    // These are the three weeks a download accepts at kNow. The rows list every player on a board,
    // so an empty list also rules out submissions stored under another id, such as the one in the
    // repeated uid case.
    for (const char* key : {kLastWeek, kWeek, "202612"}) {
        const Ranking board = ranking(victim, key);
        EXPECT_TRUE(board.rows.empty()) << "a refused submission reached the board of " << key;
        EXPECT_EQ(board.best, -1);
        EXPECT_EQ(board.ownNick, "Original") << "a refused request changed the profile";
    }
}

TEST_P(LeaderboardProtocol, AnswersUnknownRequestsAndLargeBodiesInTheReplyForm) {
    // A bare HTTP client, so that the status code and body can be checked as they arrive.
    httplib::Client raw("127.0.0.1", server_->port());
    struct Case {
        const char* what;
        httplib::Result result;
        int http;
    };
    // The target is a valid rename, so the 64 KB body is the only thing wrong with the last case.
    const std::string target = renameTarget("1001", "dev-body", "Body");
    // The requests are sent while this array is being initialised, in the order listed; the loop
    // only inspects the results.
    Case cases[] = {
        {"unknown path", raw.Get("/api/index/nothing"), 404},
        {"download sent as POST",
         raw.Post(downloadTarget("1001", "dev-body", jsonSentence({{"week", kWeek}}), 0, 33)), 404},
        {"rename with a 64 KB body", raw.Post(target, std::string(65536, 'x'), "text/plain"), 413},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.result);
        EXPECT_EQ(c.result->status, c.http);
        // Wraps the raw result in a Reply to apply the same success check that the game client's
        // replies go through.
        EXPECT_FALSE((Reply{c.result->status, c.result->body}.succeeded()));
        EXPECT_NE(c.result->body.find("\"status\":0"), std::string::npos) << c.result->body;
    }
    // No profile existed before, so any name here would have come from the refused rename.
    EXPECT_FALSE(ranking("dev-body").ownNick) << "the rename with a large body was applied";
}

// The window of accepted week keys follows the server's local calendar across year ends.
TEST_P(LeaderboardProtocol, AcceptsOnlyTheCurrentAndNeighbouringWeeksAcrossYearEnds) {
    struct Case {
        std::time_t now;
        const char* week;
        bool accepted;
    };
    // 31 December 2026 is zero-based day 364, and 364 / 7 + 1 is 53, so the week before 202701 is
    // 202653, although it lasts a single day. 202652 is then already two weeks back.
    const std::time_t newYear2027 = localMoment(2027, 1, 1, 0, 30);    // week 202701
    // 365 / 7 + 1 is again 53. The following week is 202501, which makes 202502 two weeks ahead.
    const std::time_t lastDay2024 = localMoment(2024, 12, 31, 23, 0);  // leap year, day 365: 202453
    const Case cases[] = {
        {newYear2027, "202701", true},  {newYear2027, "202653", true},  {newYear2027, "202702", true},
        {newYear2027, "202652", false}, {newYear2027, "202703", false}, {newYear2027, "202601", false},
        {lastDay2024, "202453", true},  {lastDay2024, "202452", true},  {lastDay2024, "202501", true},
        {lastDay2024, "202451", false}, {lastDay2024, "202502", false},
    };
    int player = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.week);
        // Replaces the server that SetUp started at kNow, keeping the stored data.
        startAt(c.now);
        // The data outlives each restart, so every case gets a player of its own; a best of 77 can
        // then only come from this submission.
        const std::string uid = "dev-year-" + std::to_string(++player);
        EXPECT_EQ(client().submit(uid, 77, c.week, "Y").succeeded(), c.accepted);
        // Reading a board is bound to the same range of weeks as submitting to it.
        EXPECT_EQ(client().download(uid, c.week).succeeded(), c.accepted);
        // Checked only for accepted weeks, because ranking() records a failure when the download
        // is refused.
        if (c.accepted) {
            EXPECT_EQ(ranking(uid, c.week).best, 77);
        }
    }
}

// The last argument turns the backend into the suffix of the test name, so a failing or skipped
// run says which store it used.
INSTANTIATE_TEST_SUITE_P(Backends, LeaderboardProtocol, ::testing::Values(Backend::Sqlite, Backend::Redis),
                         [](const ::testing::TestParamInfo<Backend>& backend) {
                             return backend.param == Backend::Redis ? std::string("Redis")
                                                                    : std::string("Sqlite");
                         });

}  // namespace
}  // namespace lbtest
