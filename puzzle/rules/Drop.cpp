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

DropEvent commitDrop(Board& board, const Shape& shape, CellPos anchor, int32_t colorId,
                     ClearingSequence& sequence) {
    DropEvent event;
    setModeToMap(board, shape, anchor, colorId);
    event.cellsPlaced = static_cast<int32_t>(shape.size());
    // The sequence's list is reused from drop to drop, so a drop rarely allocates.
    sequence.disLines.clear();
    event.scan = checkDisLines(board, shape, anchor, colorId, &sequence.disLines);
    if (event.scan.any) {
        sequence.clearing = true;
        sequence.tickCount = 0;
        event.linesCompleted = event.scan.lineCount();
        event.lineBonus = lineBonus(event.linesCompleted);
        event.praise = praiseFor(event.linesCompleted);
    }
    return event;
}

}  // namespace rules
