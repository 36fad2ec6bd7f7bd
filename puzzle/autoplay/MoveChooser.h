#pragma once
// The autoplay player's greedy choice of a move, on the rules alone.

#include <optional>

#include "data/RowColData.h"
#include "puzzle/rules/Board.h"
#include "puzzle/rules/Offer.h"
#include "puzzle/rules/RulesGame.h"

namespace autoplay {

/// The placement that completes most lines; among equals, the one that leaves the board most
/// open (the other offered pieces still fit, few lone holes, a smooth outline), then the first
/// in slot and row-major order. Nothing when no offered piece fits. During the tutorial
/// (teachIndex 0 or 1) only its required anchor is taken.
std::optional<rules::Move> chooseMove(const rules::Board& board, const ShapeCatalogue& catalogue,
                                      const rules::Offer& offer, int32_t teachIndex);

/// How good the board is to play on: higher is better. Exposed for tests.
int32_t openness(const rules::Board& board);

}  // namespace autoplay
