#include "puzzle/rules/Drop.h"

#include <utility>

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
    DisLines lines;
    lines.reserve(2 * kBoardRows);
    event.scan = checkDisLines(board, shape, anchor, colorId, &lines);
    if (!event.scan.any) {
        sequence.disLines.clear();
    } else {
        sequence.start(std::move(lines));
        event.linesCompleted = event.scan.lineCount();
        event.lineBonus = lineBonus(event.linesCompleted);
        event.praise = praiseFor(event.linesCompleted);
    }
    return event;
}

}  // namespace rules
