// libFuzzer target for the leaderboard reply handlers: the success test, the ranking reader and
// the rules that apply an own record to the player's standing, on any bytes the server may send.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "leaderboard/LeaderBoardReply.h"

namespace {

struct Row {
    std::string uid;
    std::string nick;
    std::string country;
    int32_t score = 0;
    bool verified = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    // A failed transfer is never a success, whatever its body.
    if (tesk::replyReportsSuccess(false, body) || tesk::readRankingReply(false, body)) __builtin_trap();
    const bool success = tesk::replyReportsSuccess(true, body);
    const auto reply = tesk::readRankingReply(true, body);
    if (reply.has_value() != success) __builtin_trap();
    if (!reply) return 0;

    for (const auto rule : {tesk::NoScoreRule::ResetScores, tesk::NoScoreRule::KeepScores}) {
        const tesk::OwnStanding before{.theRst = 12, .dayHighScore = 300, .highScore = 700, .modeHighScore = 500,
                                       .playerName = "me"};
        const tesk::OwnStanding after = tesk::applyOwnRecord(reply->own, before, size % 2 == 0, rule);
        if (!reply->own && after != before) __builtin_trap();
        if (after.theRst != tesk::kUnranked && after.theRst < 1) __builtin_trap();
    }
    std::vector<Row> rows;
    tesk::appendRankRows(*reply, rows);
    if (rows.size() != reply->rows.size()) __builtin_trap();
    return 0;
}
