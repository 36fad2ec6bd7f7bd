/*
 * Drives the leaderboard client's real requests into a loopback HTTP server and compares what
 * arrives with what should have been sent. The fixture points the client at that server through
 * environment variables and a fake SDK. Each round trip issues a call, pumps the HTTP client until
 * the handler has run, and then reads the recorded requests. Handlers run on the test's thread
 * while the server records under a lock, so recordings are read as copies. Two tests at the end
 * work without the server: one reads the shipped configuration, the other judges hand-made
 * responses.
 */
#include "leaderboard/LeaderBoard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "fixtures/game/FakeSdk.h"
#include "leaderboard/LeaderBoardSettings.h"
#include "tests/engine_net/LoopbackServer.h"

namespace tesk {
namespace {

using namespace std::chrono_literals;

struct SeenRequest {
    std::string method;
    std::string target;      // path and query exactly as they arrived
    httplib::Params params;  // the query as the server decodes it
};

// Stands in for the game's frame loop. The condition is tested before the deadline, so work
// already finished returns true at once, while a reply that never comes gives false after ten
// seconds instead of hanging the run.
bool pumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        // Completed requests reach their handlers through this call, so a loop that only slept
        // would wait out the deadline.
        engine::HttpClient::shared().dispatchCompleted();
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

class LeaderBoardClient : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before any request so the client builds its URLs on this server. The base ends in a
        // slash, yet the expected targets below start with exactly one, so joining base and path
        // must not double it.
        setenv(kLeaderBoardUrlVariable, server_.url("/").c_str(), 1);
        setenv(kLeaderBoardAppIdVariable, "4242", 1);
        sdk_->setAnswer("getConfig", "(I)Ljava/lang/String;", std::string("dev-7"));
    }

    void TearDown() override {
        // The environment belongs to the whole process: left set, these values would leak into
        // later tests, such as the one that reads the shipped configuration.
        unsetenv(kLeaderBoardUrlVariable);
        unsetenv(kLeaderBoardAppIdVariable);
    }

    std::vector<SeenRequest> seen() {
        // Returns a copy taken under the lock, so callers can inspect it while the server goes on
        // recording.
        std::lock_guard lock(mutex_);
        return seen_;
    }

    // Sends through `call` and waits for its handler; the response it got.
    engine::HttpResponse roundTrip(const std::function<void(LeaderBoard::Handler)>& call) {
        std::optional<engine::HttpResponse> response;
        call([&](engine::HttpClient&, const engine::HttpResponse& r) { response = r; });
        // Checked before pumping, which proves that the call itself did not run the handler. These
        // are EXPECTs because an ASSERT cannot be used in a function that returns a value.
        EXPECT_FALSE(response.has_value()) << "handlers run in a later frame";
        EXPECT_TRUE(pumpUntil([&] { return response.has_value(); }));
        // On a timeout this falls back to a default response, so the caller's own checks go on
        // from a defined value.
        return response.value_or(engine::HttpResponse{});
    }

    ScopedFakeSdk sdk_;

private:
    void record(const httplib::Request& req, httplib::Response& res) {
        {
            // The lock covers just the recording and is released before the reply is written.
            std::lock_guard lock(mutex_);
            seen_.push_back({req.method, req.target, req.params});
        }
        res.set_content(R"({"status":1})", "application/json");
    }

    std::mutex mutex_;
    std::vector<SeenRequest> seen_;
    // Declared after mutex_ and seen_ on purpose: members are destroyed in reverse order, so the
    // server goes first, while the data its handlers write to still exists.
    testing_net::LoopbackServer server_{[this](httplib::Server& s) {
        s.Get(R"(/api/index/\w+)",
              [this](const httplib::Request& req, httplib::Response& res) { record(req, res); });
        s.Post(R"(/api/index/\w+)",
               [this](const httplib::Request& req, httplib::Response& res) { record(req, res); });
    }};
};

// Checks the raw target as well as the decoded query, because decoding hides both the escaping and
// the parameter order. In the nick, JSON turns each quote into \" and percent-encoding then makes
// it %5C%22. In the rename, the & must become %26, or the server would see the name end there. The
// info text is expected with nick before other, although the map is written the other way round.
TEST_F(LeaderBoardClient, RequestsArriveExactlyAsBuilt) {
    const InfoMap info{{"other", "US"}, {"nick", "Ann \"A\""}};
    struct Case {
        const char* what;
        std::function<void(LeaderBoard::Handler)> call;
        const char* method;
        const char* target;
        httplib::Params decoded;
    };
    const Case cases[] = {
        {"register",
         [&](auto h) { LeaderBoard::registerUser(info, h); },
         "POST",
         "/api/index/"
         "setUserInfo?appid=4242&uinfo=%7B%22nick%22%3A%22Ann%20%5C%22A%5C%22%22%2C%22other%22%3A%22US%22%7D"
         "&uid=dev-7",
         {{"appid", "4242"}, {"uinfo", R"({"nick":"Ann \"A\"","other":"US"})"}, {"uid", "dev-7"}}},
        {"rename",
         [](auto h) { LeaderBoard::updateUserName("Zo\xC3\xAB &Co", h); },
         "POST",
         "/api/index/upNickName?appid=4242&uid=dev-7&nick=Zo%C3%AB%20%26Co",
         {{"appid", "4242"}, {"uid", "dev-7"}, {"nick", "Zo\xC3\xAB &Co"}}},
        {"weekly submission",
         [&](auto h) {
             LeaderBoard::commitLeaderBoardData(1234, LeaderBoard::getTag(), TypeWeek, "202401", info, h);
         },
         "POST",
         "/api/index/setRaktype?appid=4242&uid=dev-7&tag=weeklist&score=1234"
         "&uinfo=%7B%22nick%22%3A%22Ann%20%5C%22A%5C%22%22%2C%22other%22%3A%22US%22%7D&type=%7B%22week%22%3A%"
         "22202401%22%7D",
         {{"appid", "4242"},
          {"uid", "dev-7"},
          {"tag", "weeklist"},
          {"score", "1234"},
          {"uinfo", R"({"nick":"Ann \"A\"","other":"US"})"},
          {"type", R"({"week":"202401"})"}}},
        {"weekly download",
         [](auto h) { LeaderBoard::getLeaderBoardsData("weeklist", 0, 33, TypeWeek, "202453", h); },
         "GET",
         "/api/index/"
         "getUserRakInfo?appid=4242&uid=dev-7&tag=weeklist&type=%7B%22week%22%3A%22202453%22%7D&start=0&end="
         "33",
         {{"appid", "4242"},
          {"uid", "dev-7"},
          {"tag", "weeklist"},
          {"type", R"({"week":"202453"})"},
          {"start", "0"},
          {"end", "33"}}},
    };
    for (const Case& c : cases) {
        // Recordings pile up over the cases, so each one counts from here; before + 1 also catches
        // a request sent twice.
        const size_t before = seen().size();
        const engine::HttpResponse response = roundTrip(c.call);
        EXPECT_TRUE(LeaderBoard::checkRegistOrCommitSuccess(&response)) << c.what;
        const auto requests = seen();
        ASSERT_EQ(requests.size(), before + 1) << c.what;
        EXPECT_EQ(requests.back().method, c.method) << c.what;
        EXPECT_EQ(requests.back().target, c.target) << c.what;
        EXPECT_EQ(requests.back().params, c.decoded) << c.what;
    }
    // The device id is read afresh for every request, as configuration value 11.
    const auto reads = sdk_->callsTo("getConfig");
    // One read per case, no more and no fewer: a cached id would give fewer reads.
    ASSERT_EQ(reads.size(), std::size(cases));
    for (const SdkCall& read : reads) EXPECT_EQ(read.arguments, (std::vector<SdkValue>{11}));
}

// Pins the limit to the byte: a URL of exactly kMaxUrlBytes goes out, one byte more does not. A
// refused call still has to reach its handler in a later frame, since roundTrip waits for it.
TEST_F(LeaderBoardClient, UrlOverTheLimitFailsWithoutBeingSent) {
    // Length of the URL with an empty name. The letter n needs no escaping, so each one adds a
    // single byte and a name of urlBytes - prefix letters gives a URL of exactly urlBytes.
    const size_t prefix = updateUserNameUrl({LeaderBoard::getURL(), "4242", "dev-7"}, "").size();
    struct Case {
        size_t urlBytes;
        bool sent;
    };
    for (const Case c : {Case{kMaxUrlBytes, true}, Case{kMaxUrlBytes + 1, false}, Case{4000, false}}) {
        const size_t before = seen().size();
        const engine::HttpResponse response =
            roundTrip([&](auto h) { LeaderBoard::updateUserName(std::string(c.urlBytes - prefix, 'n'), h); });
        EXPECT_EQ(response.succeeded, c.sent) << c.urlBytes;
        EXPECT_EQ(seen().size(), before + (c.sent ? 1 : 0)) << c.urlBytes;
    }
}

// With no SDK answer the id falls back to the text {}, which is escaped like any other value and
// arrives as %7B%7D; the request is still sent.
TEST_F(LeaderBoardClient, WithoutTheSdkTheDeviceIdIsBraces) {
    sdk_->setMissing("getConfig", "(I)Ljava/lang/String;");
    EXPECT_EQ(LeaderBoard::getUUID(), "{}");
    roundTrip([](auto h) { LeaderBoard::updateUserName("n", h); });
    ASSERT_FALSE(seen().empty());
    EXPECT_EQ(seen().back().target, "/api/index/upNickName?appid=4242&uid=%7B%7D&nick=n");
}

TEST_F(LeaderBoardClient, DownloadLogLineHidesTheDeviceId) {
    // The sink takes a lock because log lines may come from threads other than the test's.
    std::vector<std::string> lines;
    std::mutex linesMutex;
    engine::setLogSink([&](engine::LogLevel, std::string_view, std::string_view text) {
        std::lock_guard lock(linesMutex);
        lines.emplace_back(text);
    });
    roundTrip([](auto h) { LeaderBoard::getLeaderBoardsData("weeklist", 0, 33, TypeWeek, "202401", h); });
    // Must come before the locals go out of scope, as the sink holds references to them.
    engine::setLogSink({});
    std::vector<std::string> urlLines;
    for (const std::string& line : lines) {
        // Applies to every captured line, not just the URL line, so the id cannot slip out through
        // another message.
        EXPECT_EQ(line.find("dev-7"), std::string::npos) << line;
        if (line.starts_with("********")) urlLines.push_back(line);
    }
    ASSERT_EQ(urlLines.size(), 1u);
    EXPECT_NE(urlLines[0].find("/api/index/getUserRakInfo?appid=4242&uid=***&tag=weeklist"),
              std::string::npos);
}

TEST(LeaderBoardSettingsFile, ShippedConfigNamesTheLocalServer) {
    // The variables would otherwise stand in for the file's values, as they do in the fixture
    // above.
    unsetenv(kLeaderBoardUrlVariable);
    unsetenv(kLeaderBoardAppIdVariable);
    engine::FileUtils& files = engine::FileUtils::shared();
    files.setContentRoot(SL_CONTENT_DIR);
    files.addSearchPath("res");
    EXPECT_EQ(LeaderBoard::getURL(), "http://127.0.0.1:8080");
    EXPECT_EQ(LeaderBoard::getAppID(), "1001");
    EXPECT_EQ(LeaderBoard::getTag(), "weeklist");
    // FileUtils is shared by the process, so the search path and content root are put back for the
    // tests that follow.
    files.clearSearchPaths();
    files.setContentRoot(".");
}

// Both conditions are needed: a failed transfer is refused even when its body says status 1, and a
// good transfer with an empty body is refused too. A null response counts as failure.
TEST(LeaderBoardReplyCheck, NeedsAResponseThatSucceededAndSaysStatusOne) {
    struct Case {
        std::optional<engine::HttpResponse> response;
        bool success;
    };
    const Case cases[] = {
        {std::nullopt, false},
        {engine::HttpResponse{true, 200, R"({"status":1})", ""}, true},
        {engine::HttpResponse{false, 500, R"({"status":1})", "HTTP status 500"}, false},
        {engine::HttpResponse{true, 200, "", ""}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LeaderBoard::checkRegistOrCommitSuccess(c.response ? &*c.response : nullptr), c.success);
    }
}

}  // namespace
}  // namespace tesk
