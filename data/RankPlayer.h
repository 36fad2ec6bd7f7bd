#pragma once
// One row of a downloaded weekly ranking.

#include <cstdint>
#include <string>

/// A ranking row as the leaderboard server sends it; entry i of a ranking holds rank i + 1.
struct RankPlayer {
    std::string uid;      ///< the row's user id
    std::string nick;     ///< the name shown for the row
    std::string country;  ///< country code, picks the flag image
    int32_t score = 0;
    bool verified = false;  ///< the server replayed the game that scored it
    bool operator==(const RankPlayer&) const = default;
};
