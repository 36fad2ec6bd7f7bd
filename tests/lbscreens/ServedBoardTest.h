#pragma once
// The end-to-end fixture: a scratch folder for the board's store, the reference server on a
// loopback port, a game-like client of it, a leaderboard stage pointed at it, and this week's
// key. The members go in the reverse order of their making: the stage before the server.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fixtures/server/GameClient.h"
#include "fixtures/server/ServerHarness.h"
#include "leaderboard/LeaderBoardSession.h"
#include "tests/lbscreens/LbStage.h"

template <typename TestBase>
class ServedBoardTest : public TestBase {
protected:
    /// Serves `store`, then makes the client and the stage; a fatal failure when the server
    /// does not start.
    void serve(std::unique_ptr<lbserver::LeaderboardStore> store, lbserver::ServiceOptions options = {}) {
        server_ = lbtest::InProcessServer::start(std::move(store), std::move(options));
        ASSERT_TRUE(server_) << "the reference server did not start";
        client_ = std::make_unique<lbtest::GameClient>(server_->port());
        lb_ = std::make_unique<LbStage>("http://127.0.0.1:" + std::to_string(server_->port()));
        week_ = LeaderBoardSession::currentWeekKey();
    }

    lbtest::TempDir dir_;
    std::unique_ptr<lbtest::InProcessServer> server_;
    std::unique_ptr<lbtest::GameClient> client_;
    std::unique_ptr<LbStage> lb_;
    std::string week_;
};
