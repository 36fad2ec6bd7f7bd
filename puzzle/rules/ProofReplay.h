#pragma once
// Replaying a game's proof on the rules alone, as the game played it: the same deals from the
// same seed, each drop checked for legality, the score rebuilt. The leaderboard server uses it
// to tell real scores from made-up ones.

#include <cstdint>
#include <string_view>

#include "puzzle/rules/GameProof.h"

namespace rules {

/// Which easy-phase inputs a replay accepts: the largest values the game's remote
/// configuration may hand out (a larger one would lengthen the easy phase at will).
struct EasyLimits {
    int32_t maxFdStart = 3000;
    int32_t maxFdStep = 3000;
    int32_t maxFdEnd = 3000;
    int32_t maxFdReviveBonus = 500;
    int32_t maxDayWinCount = 100000;
};

/// Why a replay stopped; Verified when the proof replays to the claimed score.
enum class ProofVerdict : uint8_t {
    Verified,
    OtherCatalogue,   ///< dealt from a catalogue other than the one replayed with
    EasyOutOfRange,   ///< easy-phase inputs beyond the limits
    TooLong,          ///< more drops or deals than a game of this score can have
    DealMismatch,     ///< a deal's score or easy flag the game could not have seen
    MissingDeal,      ///< the game dealt more sets than the proof lists
    IllegalMove,      ///< an empty slot, or a piece that does not fit there
    MovesAfterEnd,    ///< drops after the game was over
    Unfinished,       ///< the drops stop while pieces still fit
    ReviveMismatch,   ///< a revive that did not happen as recorded
    ExtraDeals,       ///< deals the game never made
    ScoreMismatch,    ///< the replay ends on another score than the one claimed
};

/// A short lower-case text for logs ("illegal move").
std::string_view verdictText(ProofVerdict verdict);

/// What a replay found, and how far it got.
struct ProofReport {
    ProofVerdict verdict = ProofVerdict::Verified;
    int32_t score = 0;       ///< the score the replay reached
    int32_t dropsPlayed = 0;
    /// Sets dealt while the points popup of an earlier drop was still running (fast play).
    int32_t dealsWithBonusPending = 0;
    bool verified() const { return verdict == ProofVerdict::Verified; }
};

/// Replays `proof` with `catalogue` and checks it reaches `claimedScore` with legal moves.
/// Cost is linear in the drops, and a proof with more drops than points is refused unplayed:
/// every drop earns at least one point.
ProofReport replayProof(const ShapeCatalogue& catalogue, const GameProof& proof, int32_t claimedScore,
                        const EasyLimits& limits = {});

}  // namespace rules
