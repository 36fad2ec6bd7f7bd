/*
 * Turns the landing test for a dragged piece into either a shaded preview or a committed drop.
 * Both paths clear the colour shadows before testing, so each starts from a board without the last
 * preview's marks. A drop that lands goes through the inline `commitDrop`, which writes the piece
 * and calls `commitCompletedLines` only when some line is full; that step scores the lines and
 * hands them to the clearing sequence.
 */
#include "puzzle/rules/Drop.h"

namespace rules {

Preview previewDrop(Board& board, const BoardGeometry& geometry, const Shape& shape, Point piecePos,
                    int32_t colorId, int32_t teachIndex) {
    Preview preview;
    clearColorShadow(board);
    preview.landing = checkIsIn(board, geometry, shape, piecePos, false, teachIndex);
    if (preview.landing.fits) {
        setColorShadow(board, shape, preview.landing.anchor, colorId);
        preview.scan = checkDisLines(board, shape, preview.landing.anchor, colorId, nullptr);
    }
    return preview;
}

DropEvent commitCompletedLines(Board& board, const Shape& shape, CellPos anchor, int32_t colorId,
                               ClearingSequence& sequence, uint16_t full) {
    DropEvent event;
    event.anchor = anchor;
    event.cellsPlaced = static_cast<int32_t>(shape.size());
    // A small piece on the board, the common case, in one go.
    const bool small = smallAndOnBoard(shape, anchor);
    // The box's corner as a cell index, needed only by the small-piece calls; the other path works
    // from `anchor` and never reads the 0.
    const int32_t corner = small ? cellIndex(anchor) + shape.mask().cornerOffset : 0;
    event.scan = small ? scanSmallPieceLines(board, shape.mask(), corner, colorId, full)
                       : scanCompletedLines(board, shape, anchor, colorId, nullptr, full);
    // Without a line, the bonus and praise keep their defaults and the sequence is not started.
    if (event.scan.any) {
        if (small) {
            sequence.startSmallPieceDrop(shape.mask(), corner, event.scan.lineBits);
        } else {
            sequence.startDrop(shape, anchor, event.scan.lineBits);
        }
        event.linesCompleted = event.scan.lineCount();
        event.lineBonus = lineBonus(event.linesCompleted);
        event.praise = praiseFor(event.linesCompleted);
    }
    return event;
}

std::optional<DropEvent> dropPiece(Board& board, const BoardGeometry& geometry, const Shape& shape,
                                   Point piecePos, int32_t colorId, int32_t& teachIndex,
                                   ClearingSequence& sequence) {
    // Shadows left by the last preview must not count as filled cells in the line test.
    clearColorShadow(board);
    const Landing landing = checkIsIn(board, geometry, shape, piecePos, true, teachIndex);
    // Returning before `commitDrop` leaves the sequence untouched, including entries still waiting
    // to be cleared.
    if (!landing.fits) {
        return std::nullopt;
    }
    return commitDrop(board, shape, landing.anchor, colorId, sequence);
}

}  // namespace rules
