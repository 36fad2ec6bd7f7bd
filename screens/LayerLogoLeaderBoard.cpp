// The loading screen's part of the leaderboard: sign-in and the first download. The handlers
// are static and touch only class-wide state: the loading screen is gone after 180 frames,
// whether or not its replies have arrived.

#include "leaderboard/LeaderBoardSession.h"
#include "screens/LayerLogo.h"

void LayerLogo::loginLeader() {
    LeaderBoardSession::signIn(&LayerLogo::loginLeaderCallback);
}

void LayerLogo::loadLeaderScore() {
    LeaderBoardSession::downloadWeek(&LayerLogo::LoadLeaderScoreCallback);
}

void LayerLogo::loginLeaderCallback(engine::HttpClient& client, const engine::HttpResponse& response) {
    LeaderBoardSession::signInCallback(client, response);
}

void LayerLogo::LoadLeaderScoreCallback(engine::HttpClient& client, const engine::HttpResponse& response) {
    LeaderBoardSession::startupDownloadCallback(client, response);
}
