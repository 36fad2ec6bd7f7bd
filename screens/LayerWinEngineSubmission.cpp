// The result screen's part of the weekly score submission.

#include "leaderboard/LeaderBoard.h"
#include "leaderboard/LeaderBoardSession.h"
#include "screens/LayerWinEngine.h"

int32_t LayerWinEngine::commitWinScore = 0;
bool LayerWinEngine::commitWinSucces = true;

void LayerWinEngine::commitScore(int32_t score) {
    LeaderBoardSession::submitWeekScore(score, &LayerWinEngine::commitScoreCallback);
}

// Being static, this needs no live screen: a reply that arrives after the player has moved on
// still updates the shared flag and can still send the held proof.
void LayerWinEngine::commitScoreCallback(engine::HttpClient&, const engine::HttpResponse& response) {
    commitWinSucces = tesk::LeaderBoard::checkRegistOrCommitSuccess(&response);
    if (commitWinSucces) LeaderBoardSession::sendHeldProof();
}
