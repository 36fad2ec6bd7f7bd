/*
 * Runs the player's exchange with the weekly leaderboard: registering, downloading and applying
 * the ranking, submitting a score and sending the proof behind it. Requests go out through
 * tesk::LeaderBoard; an accepted ranking is written to uiData and TopLineStanding, while a proof's
 * reply touches only the one proof held in this file. A proof is first held, then sent, and
 * released once a final answer arrives, with a number on each so that a late reply can tell it no
 * longer matters. Nothing here locks, which relies on calls and handlers sharing the game thread.
 */
#include "leaderboard/LeaderBoardSession.h"

#include <cstdio>

#include "app/MusicHelper.h"
#include "app/sdk/TeskSDK.h"
#include "data/Tools.h"
#include "data/uiCalendarTools.h"
#include "data/uiData.h"
#include "data/uiRms.h"
#include "engine/core/Log.h"
#include "leaderboard/LeaderBoard.h"
#include "leaderboard/TopLineStanding.h"

int32_t TopLineStanding::theRst = tesk::kUnranked;

namespace {

constexpr int kCountryConfig = 7;
// The name buffer of a rename holds 29 bytes and a terminating zero.
constexpr std::size_t kMaxNameBytes = 29;

// Bytes of the well-formed UTF-8 character at `text[i]` (shortest form, no surrogates, at most
// U+10FFFF), or 0.
std::size_t wellFormedLength(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char first = byte(i);
    if (first < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // Lead bytes 0xC0 and 0xC1 could only begin an overlong form of an ASCII character, so
    // two-byte characters start at 0xC2.
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        // Narrowing the second byte shuts out overlong forms: E0 80 80 would spell U+0000 in three
        // bytes, while E0 A0 80 is U+0800, the first character that needs three.
        if (first == 0xE0) low = 0xA0;
        // ED A0 80 would be U+D800, the first surrogate, so after 0xED the second byte may go no
        // higher than 0x9F.
        if (first == 0xED) high = 0x9F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        if (first == 0xF0) low = 0x90;
        // F4 90 80 80 would be U+110000, one past the last code point.
        if (first == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // This must come before the reads below, which would otherwise run past the end when the text
    // stops in the middle of a character.
    if (i + length > text.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    }
    return length;
}

// Expects one whole character already accepted by wellFormedLength. It is therefore not empty, and
// the second byte of a pair is known to be at least 0x80.
bool isControl(std::string_view character) {
    const auto first = static_cast<unsigned char>(character[0]);
    if (character.size() == 1) return first < 0x20 || first == 0x7F;
    // U+0080 … U+009F
    return character.size() == 2 && first == 0xC2 && static_cast<unsigned char>(character[1]) <= 0x9F;
}

// The proof waiting for its answer; `number` tells a reply to an older proof from one to this.
struct HeldProof {
    rules::GameProof proof;
    int32_t score = 0;
    uint64_t number = 0;
    // Set while a request carries this proof; sendHeldProof does nothing as long as it is true.
    bool inFlight = false;
};
std::optional<HeldProof> heldProof;
// Incremented before use, so the first proof gets number 1 and a later one does not reuse an
// earlier number.
uint64_t proofsHeld = 0;

// Whether the server's answer settles the proof: anything but no answer or a server error.
bool answerIsFinal(const engine::HttpResponse& response) {
    // Code 0 is taken as no answer. A 404 therefore settles the proof, while 0 or 503 leaves it
    // held for another try.
    return response.responseCode != 0 && response.responseCode < 500;
}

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
        // The longest default name, "Player999998", takes 12 bytes, which fits both this buffer
        // and the 29-byte limit on names.
        char name[32];
        std::snprintf(name, sizeof name, "Player%d", uiData::playerID);
        uiData::PlayerName = name;
        uiRms::writeMusicRMS(MusicHelper::shared()->switches());
    }
    // Read on every sign-in, not just the first, and before the registration, because playerInfo()
    // sends this value as "other".
    uiData::PlayerCountry = TeskSDK::getConfig(kCountryConfig);
    tesk::LeaderBoard::registerUser(playerInfo(), std::move(handler));
}

void LeaderBoardSession::downloadWeek(engine::HttpHandler handler) {
    // The reply overwrites the shown best only when it has an own score that counts, so until then
    // the local best is shown.
    uiData::dayHighScore = uiData::highScore;
    uiData::getInstance()->rankPlayers.clear();
    tesk::LeaderBoard::getLeaderBoardsData(tesk::LeaderBoard::getTag(), kDownloadStart, kDownloadEnd,
                                           tesk::TypeWeek, currentWeekKey(), std::move(handler));
}

bool LeaderBoardSession::acceptsServerName(std::string_view name) {
    // The limit counts bytes, not characters: ten three-byte characters make 30 bytes and are
    // refused.
    if (name.size() > kMaxNameBytes) return false;
    // Steps by whole characters, so isControl sees a complete one each time and a stray
    // continuation byte is caught as length 0.
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t length = wellFormedLength(name, i);
        if (length == 0 || isControl(name.substr(i, length))) return false;
        i += length;
    }
    return true;
}

bool LeaderBoardSession::applyRankingReply(const engine::HttpResponse& response,
                                           tesk::NoScoreRule noScoreRule) {
    std::optional<tesk::RankingReply> reply = tesk::readRankingReply(response.succeeded, response.body);
    if (!reply) return false;
    // A refused name is dropped alone; the rank, score and rows of the same reply still apply.
    if (reply->own && reply->own->nick && !acceptsServerName(*reply->own->nick)) {
        engine::logFormat(engine::LogLevel::Warning, "main", "leaderboard name of %zu bytes not taken",
                          reply->own->nick->size());
        reply->own->nick.reset();
    }
    // With a mode id outside the table there is no slot to update: the rule then works on 0 and
    // its mode result is discarded below.
    int32_t* modeBest = currentModeBest();
    tesk::OwnStanding standing{.theRst = TopLineStanding::theRst,
                               .dayHighScore = uiData::dayHighScore,
                               .highScore = uiData::highScore,
                               .modeHighScore = modeBest ? *modeBest : 0,
                               .playerName = uiData::PlayerName};
    standing = tesk::applyOwnRecord(reply->own, standing, uiData::isHaveOnLineRMS, noScoreRule);
    TopLineStanding::theRst = standing.theRst;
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

void LeaderBoardSession::holdProof(std::optional<rules::GameProof> proof, int32_t score) {
    // A new proof replaces the held one even while that one is in flight, and its fresh number
    // makes the older reply a no-op. Without a new proof, a held proof for 1200 survives a
    // submission of 1200 but not one of 1500.
    if (proof) {
        heldProof = HeldProof{.proof = std::move(*proof), .score = score, .number = ++proofsHeld};
    } else if (heldProof && heldProof->score != score) {
        heldProof.reset();
    }
}

void LeaderBoardSession::sendHeldProof() {
    if (!heldProof || heldProof->inFlight) return;
    heldProof->inFlight = true;
    // The handler captures only the number, since the held proof may be replaced or dropped before
    // the reply comes and a pointer to it could not be relied on.
    const uint64_t number = heldProof->number;
    tesk::LeaderBoard::commitGameProof(
        heldProof->score, tesk::LeaderBoard::getTag(), tesk::TypeWeek, currentWeekKey(), heldProof->proof,
        [number](engine::HttpClient&, const engine::HttpResponse& response) {
            if (!heldProof || heldProof->number != number) return;  // a newer game's proof is held now
            const bool verified = tesk::LeaderBoard::checkRegistOrCommitSuccess(&response);
            if (verified || answerIsFinal(response)) {
                engine::logFormat(engine::LogLevel::Debug, "main", "game proof %s (HTTP %ld)",
                                  verified ? "verified" : "not taken", response.responseCode);
                heldProof.reset();
            } else {
                // The proof keeps its number and is only opened again for the next call of
                // sendHeldProof; nothing is resent from here.
                heldProof->inFlight = false;
            }
        });
}

std::optional<int32_t> LeaderBoardSession::heldProofScore() {
    if (!heldProof) return std::nullopt;
    return heldProof->score;
}

void LeaderBoardSession::dropHeldProof() {
    heldProof.reset();
}

void LeaderBoardSession::signInCallback(engine::HttpClient&, const engine::HttpResponse& response) {
    if (!tesk::LeaderBoard::checkRegistOrCommitSuccess(&response)) {
        engine::logLine(engine::LogLevel::Debug, "main", "leaderboard registration not confirmed");
    }
}

void LeaderBoardSession::startupDownloadCallback(engine::HttpClient&, const engine::HttpResponse& response) {
    // The result can be ignored, because a reply that is not accepted leaves the shared values as
    // they were.
    applyRankingReply(response, tesk::NoScoreRule::ResetScores);
}
