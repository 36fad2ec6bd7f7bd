#pragma once
// The player's weekly rank as the last accepted download gave it. The session that applies the
// replies keeps it; the leaderboard dialog, which is built on top of the screens, shows it as
// `LayerTopLine::theRst`.

#include <cstdint>

struct TopLineStanding {
    /// The player's weekly rank; 9999999 when unranked.
    static int32_t theRst;
};
