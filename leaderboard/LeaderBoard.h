#pragma once
// The game's client for the weekly leaderboard server: each operation builds one request from
// the settings, the device id and its arguments, and hands it to the shared HTTP client. The
// handler runs on the game thread in a later frame; it must touch only class-wide state.

#include <cstdint>
#include <string>

#include "engine/net/HttpClient.h"
#include "leaderboard/LeaderBoardWire.h"
#include "puzzle/rules/GameProof.h"

namespace tesk {

class LeaderBoard {
public:
    using Handler = engine::HttpHandler;

    /// Registers the player (POST) with the info map {"nick", "other"}.
    static void registerUser(const InfoMap& playerInfo, Handler handler);
    /// Renames the player (POST).
    static void updateUserName(const std::string& name, Handler handler);
    /// Submits a score to a board (POST); `date` fills the type object.
    static void commitLeaderBoardData(int32_t score, const std::string& tag, LeaderBoradType type,
                                      const std::string& date, const InfoMap& playerInfo, Handler handler);
    /// Sends the proof of the game that scored `score` (POST, the proof's text as the body, its
    /// seed keyed to the device id). A proof whose text is longer than any game's fails unsent.
    static void commitGameProof(int32_t score, const std::string& tag, LeaderBoradType type,
                                const std::string& date, const rules::GameProof& proof, Handler handler);
    /// Downloads the ranks from `start` to `end` and the player's own record (GET).
    static void getLeaderBoardsData(const std::string& tag, int32_t start, int32_t end, LeaderBoradType type,
                                    const std::string& date, Handler handler);

    /// True when the response arrived, succeeded and reports "status" 1 (see replyReportsSuccess).
    static bool checkRegistOrCommitSuccess(const engine::HttpResponse* response);
    /// The flat JSON object text of a map (see tesk::createJsonSentence).
    static std::string createJsonSentence(const InfoMap& members);

    /// The server's base URL and this game's id, from the settings (config file, environment).
    static std::string getURL();
    static std::string getAppID();
    /// The board the game uses: "weeklist".
    static std::string getTag();
    /// The device id, SDK configuration value 11, read afresh; "{}" when the SDK cannot be reached.
    static std::string getUUID();
};

}  // namespace tesk
