#pragma once
// The game's leaderboard traffic as class-wide operations: sign-in, the weekly download and how
// its reply is applied, and the weekly score submission. Every handler here touches only
// class-wide state (uiData, LayerTopLine's statics, the submission flag), never a screen, so a
// reply may arrive after the screen that asked for it has gone.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/net/HttpClient.h"
#include "leaderboard/LeaderBoardReply.h"
#include "leaderboard/LeaderBoardWire.h"
#include "puzzle/rules/GameProof.h"

class LeaderBoardSession {
public:
    /// The ranks a download asks for: positions 0 to 33.
    static constexpr int32_t kDownloadStart = 0;
    static constexpr int32_t kDownloadEnd = 33;
    /// Ids are drawn from 0 to 999998.
    static constexpr int32_t kPlayerIdRange = 999999;

    /// {"nick" → uiData::PlayerName, "other" → uiData::PlayerCountry}.
    static tesk::InfoMap playerInfo();
    /// The week key of the local clock now.
    static std::string currentWeekKey();

    /// Sign-in: draws an id and default name when the player has none (and saves "music_rms"
    /// at once), reads the country from the SDK and sends the registration.
    static void signIn(engine::HttpHandler handler);
    /// Copies the best into the shown best, empties `rankPlayers` and sends the weekly download.
    static void downloadWeek(engine::HttpHandler handler);
    /// Applies an accepted ranking reply: own rank, scores (an own score of -1 as `noScoreRule`
    /// says) and name; its rows become `rankPlayers`. False, nothing changed, when the reply is
    /// not accepted.
    static bool applyRankingReply(const engine::HttpResponse& response, tesk::NoScoreRule noScoreRule);
    /// Whether a name the server holds may replace the player's own: valid UTF-8 without control
    /// characters, at most 29 bytes (the most the game ever sends). Anything else would be
    /// saved with the identity and make every later request too long or unreadable.
    static bool acceptsServerName(std::string_view name);
    /// Sends `score` to this week's board with the player's info.
    static void submitWeekScore(int32_t score, engine::HttpHandler handler);

    /// Keeps the proof of the game that scored the weekly submission's `score`, to be sent once the
    /// submission is confirmed. Without a proof, a proof held for that same score stays (the best
    /// still comes from that game) and one held for any other score goes.
    static void holdProof(std::optional<rules::GameProof> proof, int32_t score);
    /// Sends the held proof to this week's board unless it is on its way already. Its reply
    /// ends it whatever the server said (verified, refused, or an older server that does not
    /// know proofs); only a transfer without an answer, or a server error, keeps it for the
    /// next try, which the leaderboard screen makes like its score resubmission.
    static void sendHeldProof();
    /// Whether a proof is held, and the score it proves.
    static std::optional<int32_t> heldProofScore();
    /// Forgets the held proof; a reply to it still on its way changes nothing.
    static void dropHeldProof();

    /// The loading screen's handlers: the registration's reply is only tested (nothing depends
    /// on it); the download's reply is applied with an own score of -1 resetting the scores.
    static void signInCallback(engine::HttpClient& client, const engine::HttpResponse& response);
    static void startupDownloadCallback(engine::HttpClient& client, const engine::HttpResponse& response);
};
