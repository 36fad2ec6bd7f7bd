// A host that recreates its activity runs the game's start hook again in the same process: the
// second game must sign in, submit and rename against the reference server like the first.

#include <gtest/gtest.h>

#include <string>

#include "app/shell/AppShell.h"
#include "data/uiData.h"
#include "engine/core/Application.h"
#include "fixtures/server/GameClient.h"
#include "fixtures/server/ServerHarness.h"
#include "leaderboard/LeaderBoard.h"
#include "leaderboard/LeaderBoardSession.h"
#include "server/StoreFactory.h"
#include "tests/lbscreens/LbStage.h"

namespace {

TEST(HostRestart, TheStartHookRunTwiceLeavesSignInSubmissionAndRenameWorking) {
    lbtest::TempDir dir;
    lbserver::ServerSettings settings;
    settings.databasePath = (dir.path() / "leaderboard.sqlite3").string();
    auto server = lbtest::InProcessServer::start(lbserver::openStore(settings), {});
    ASSERT_TRUE(server) << "the reference server did not start";
    lbtest::GameClient client(server->port());
    LbStage lb("http://127.0.0.1:" + std::to_string(server->port()));
    const std::string week = LeaderBoardSession::currentWeekKey();

    const engine::StartHook start = engine::registeredStartHook();
    ASSERT_NE(start, nullptr);
    for (int run = 0; run < 2; ++run) {
        start();
        ASSERT_NE(engine::Application::current(), nullptr);
        ASSERT_TRUE(engine::Application::current()->launch());
        // The loading screen's sign-in is under way when the host starts the game again.
        lb.stage().host().step(24);
    }

    // The second game's own start-up signs in.
    ASSERT_TRUE(lb.stepUntilIdle());
    const std::string device = tesk::LeaderBoard::getUUID();
    std::optional<lbtest::Ranking> onServer = client.ranking(device, week);
    ASSERT_TRUE(onServer);
    EXPECT_EQ(onServer->ownNick, uiData::PlayerName) << "registered after the restart";

    bool submitted = false;
    LeaderBoardSession::submitWeekScore(
        2600, [&](engine::HttpClient&, const engine::HttpResponse& r) { submitted = r.succeeded; });
    ASSERT_TRUE(lb.stepUntilIdle());
    EXPECT_TRUE(submitted);

    bool renamed = false;
    tesk::LeaderBoard::updateUserName(
        "Second Run", [&](engine::HttpClient&, const engine::HttpResponse& r) { renamed = r.succeeded; });
    ASSERT_TRUE(lb.stepUntilIdle());
    EXPECT_TRUE(renamed);

    onServer = client.ranking(device, week);
    ASSERT_TRUE(onServer);
    EXPECT_EQ(onServer->best, 2600);
    EXPECT_EQ(onServer->ownNick, "Second Run");
    AppShellStopHook();
}

}  // namespace
