#pragma once
// A drop as one step: preview while dragging, commit when the finger lifts. Both return what
// happened as values; the scene turns them into looks, effects and sounds.

#include <cstdint>
#include <optional>

#include "puzzle/rules/Board.h"
#include "puzzle/rules/Clearing.h"
#include "puzzle/rules/Landing.h"
#include "puzzle/rules/Scoring.h"

namespace rules {

/// What a committed drop did.
struct DropEvent {
    CellPos anchor{};            ///< where the piece's cell (0, 0) landed
    int32_t cellsPlaced = 0;     ///< cells written; also the points credited at once
    int32_t linesCompleted = 0;  ///< distinct rows and columns completed (L)
    int32_t lineBonus = 0;       ///< (5L + 5) × L, credited when the popup ends
    Praise praise = Praise::None;
    LineScan scan;  ///< lit piece cells and line bits
};

/// What the preview of a dragged piece shows.
struct Preview {
    Landing landing;  ///< where it would land and whether it fits
    LineScan scan;    ///< lines it would complete, lit piece cells (only when it fits)
};

/// Preview at `piecePos`: resets the shadows, runs the landing test without drop and, when the
/// piece fits, shadows its landing cells and tints the lines it would complete.
Preview previewDrop(Board& board, const BoardGeometry& geometry, const Shape& shape, Point piecePos,
                    int32_t colorId, int32_t teachIndex);

/// The rest of a drop whose piece is written and which completed lines (`full`, bits as in
/// `fullLines`): finds, shades and records them and starts the clearing sequence.
DropEvent commitCompletedLines(Board& board, const Shape& shape, CellPos anchor, int32_t colorId,
                               ClearingSequence& sequence, uint16_t full);

/// Commits a drop that passed the landing test: writes the piece, finds the completed lines
/// (recorded outwards from each piece cell) and, when any, starts the clearing sequence.
/// Inline: most drops complete nothing, and then this is a few word operations and the cell
/// writes.
inline DropEvent commitDrop(Board& board, const Shape& shape, CellPos anchor, int32_t colorId,
                            ClearingSequence& sequence) {
    const uint16_t full = setModeToMap(board, shape, anchor, colorId);
    sequence.clearLines();
    if (full != 0) {
        return commitCompletedLines(board, shape, anchor, colorId, sequence, full);
    }
    // Most drops complete nothing: the event is built here, in registers or in the caller's slot.
    DropEvent event;
    event.anchor = anchor;
    event.cellsPlaced = static_cast<int32_t>(shape.size());
    return event;
}

/// The finger lifts with the piece's cell (0, 0) at `piecePos`: resets the preview shadows,
/// runs the landing test with drop (tutorial rules included, `teachIndex` advanced only on
/// success) and, when it lands, commits it. Nothing when the piece must go back to its slot.
std::optional<DropEvent> dropPiece(Board& board, const BoardGeometry& geometry, const Shape& shape,
                                   Point piecePos, int32_t colorId, int32_t& teachIndex,
                                   ClearingSequence& sequence);

}  // namespace rules
