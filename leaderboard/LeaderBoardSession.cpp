#include "leaderboard/LeaderBoardSession.h"

#include <cstdio>

#include "app/MusicHelper.h"
#include "app/sdk/TeskSDK.h"
#include "data/Tools.h"
#include "data/uiCalendarTools.h"
#include "data/uiData.h"
#include "data/uiRms.h"
#include "engine/core/Log.h"
#include "leaderboard/LayerTopLine.h"
#include "leaderboard/LeaderBoard.h"

namespace {

constexpr int kCountryConfig = 7;

// The slot of the current mode's best, or null for a mode id outside the table.
int32_t* currentModeBest() {
    const auto mode = static_cast<std::size_t>(uiData::curModeID);
    if (uiData::curModeID < 0 || mode >= uiData::highScoreModes.size()) return nullptr;
    return &uiData::highScoreModes[mode];
}

}  // namespace

tesk::InfoMap LeaderBoardSession::playerInfo() {
    return {{"nick", uiData::PlayerName}, {"other", uiData::PlayerCountry}};
}

std::string LeaderBoardSession::currentWeekKey() {
    return uiCalendarTools::weekKey(uiCalendarTools::getcurrTime());
}

void LeaderBoardSession::signIn(engine::HttpHandler handler) {
    if (uiData::playerID == 0) {
        Tools::seedRandomFromClock();
        uiData::playerID = Tools::getRandomInt(kPlayerIdRange);
        char name[32];
        std::snprintf(name, sizeof name, "Player%d", uiData::playerID);
        uiData::PlayerName = name;
        uiRms::writeMusicRMS(MusicHelper::shared()->switches());
    }
    uiData::PlayerCountry = TeskSDK::getConfig(kCountryConfig);
    tesk::LeaderBoard::registerUser(playerInfo(), std::move(handler));
}

void LeaderBoardSession::downloadWeek(engine::HttpHandler handler) {
    uiData::dayHighScore = uiData::highScore;
    uiData::getInstance()->rankPlayers.clear();
    tesk::LeaderBoard::getLeaderBoardsData(tesk::LeaderBoard::getTag(), kDownloadStart, kDownloadEnd,
                                           tesk::TypeWeek, currentWeekKey(), std::move(handler));
}

bool LeaderBoardSession::applyRankingReply(const engine::HttpResponse& response,
                                           tesk::NoScoreRule noScoreRule) {
    const std::optional<tesk::RankingReply> reply = tesk::readRankingReply(response.succeeded, response.body);
    if (!reply) return false;
    int32_t* modeBest = currentModeBest();
    tesk::OwnStanding standing{.theRst = LayerTopLine::theRst,
                               .dayHighScore = uiData::dayHighScore,
                               .highScore = uiData::highScore,
                               .modeHighScore = modeBest ? *modeBest : 0,
                               .playerName = uiData::PlayerName};
    standing = tesk::applyOwnRecord(reply->own, standing, uiData::isHaveOnLineRMS, noScoreRule);
    LayerTopLine::theRst = standing.theRst;
    uiData::dayHighScore = standing.dayHighScore;
    uiData::highScore = standing.highScore;
    if (modeBest) *modeBest = standing.modeHighScore;
    uiData::PlayerName = standing.playerName;
    // The list was emptied when this download went out; with two downloads in flight (the
    // loading screen's and the leaderboard screen's) appending both would list every row twice.
    std::vector<RankPlayer> rows;
    tesk::appendRankRows(*reply, rows);
    uiData::getInstance()->rankPlayers = std::move(rows);
    return true;
}

void LeaderBoardSession::submitWeekScore(int32_t score, engine::HttpHandler handler) {
    tesk::LeaderBoard::commitLeaderBoardData(score, tesk::LeaderBoard::getTag(), tesk::TypeWeek,
                                             currentWeekKey(), playerInfo(), std::move(handler));
}

void LeaderBoardSession::signInCallback(engine::HttpClient&, const engine::HttpResponse& response) {
    if (!tesk::LeaderBoard::checkRegistOrCommitSuccess(&response)) {
        engine::logLine(engine::LogLevel::Debug, "main", "leaderboard registration not confirmed");
    }
}

void LeaderBoardSession::startupDownloadCallback(engine::HttpClient&, const engine::HttpResponse& response) {
    applyRankingReply(response, tesk::NoScoreRule::ResetScores);
}
