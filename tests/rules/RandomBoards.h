#pragma once

#include "puzzle/rules/Board.h"
#include "puzzle/rules/RandomSource.h"

namespace rules {

// A board whose cells each hold a jewel of a random colour with `density` per cent likelihood.
inline Board randomBoard(SeededRandom& random, int32_t density) {
    Board board;
    for (int32_t i = 0; i < kBoardCells; ++i) {
        if (random.nextInt(100) < density) board.setId(cellAt(i), 1 + random.nextInt(kJewelColors));
    }
    return board;
}

}  // namespace rules
