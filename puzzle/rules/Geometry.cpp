#include "puzzle/rules/Geometry.h"

#include <algorithm>

namespace rules {

namespace {
bool shifted(const SafeArea& area) { return area.needUp || area.needRight; }
}  // namespace

BoardGeometry boardGeometryFor(const SafeArea& area) {
    BoardGeometry g;
    if (shifted(area)) {
        g.engineStarX += area.offX / 2;
        g.engineStarY += area.offY / 2;
    }
    return g;
}

std::array<Point, kSlotCount> slotPositionsFor(const SafeArea& area) {
    std::array<Point, kSlotCount> slots = kModeXyBase;
    if (shifted(area)) {
        for (Point& p : slots) {
            p.x += area.offX / 2;
            p.y += area.offY / 2 - area.offY / 4;
        }
    }
    return slots;
}

Point cellCenter(const BoardGeometry& g, CellPos cell) {
    return {static_cast<double>(g.engineStarX + cell.col * g.engineSpaceW),
            static_cast<double>(g.engineStarY - cell.row * g.engineSpaceH)};
}

std::optional<CellPos> hitCell(const BoardGeometry& g, Point p) {
    const double halfW = g.engineSpaceW / 2.0;
    const double halfH = g.engineSpaceH / 2.0;
    // Rows and columns are independent, so the first row and first column that hold the
    // point give the first cell in row-major order.
    std::optional<int32_t> row;
    for (int32_t r = 0; r < kBoardRows && !row; ++r) {
        const double cy = g.engineStarY - r * g.engineSpaceH;
        if (p.y >= cy - halfH && p.y <= cy + halfH) {
            row = r;
        }
    }
    std::optional<int32_t> col;
    for (int32_t c = 0; c < kBoardCols && !col; ++c) {
        const double cx = g.engineStarX + c * g.engineSpaceW;
        if (p.x >= cx - halfW && p.x <= cx + halfW) {
            col = c;
        }
    }
    if (!row || !col) {
        return std::nullopt;
    }
    return CellPos{*row, *col};
}

Point slotCenterOffset(const Shape& shape, int32_t pitch) {
    if (shape.empty()) {
        return {};
    }
    int32_t minRow = shape[0].row, maxRow = shape[0].row;
    int32_t minCol = shape[0].col, maxCol = shape[0].col;
    for (const RowColData& cell : shape) {
        minRow = std::min(minRow, cell.row);
        maxRow = std::max(maxRow, cell.row);
        minCol = std::min(minCol, cell.col);
        maxCol = std::max(maxCol, cell.col);
    }
    // Cell (r, c) stands at (c × pitch, −r × pitch) from the piece origin.
    return {-(minCol + maxCol) * pitch / 2.0, (minRow + maxRow) * pitch / 2.0};
}

Point waitingPosition(Point slot, const Shape& shape, int32_t pitch) {
    const Point offset = slotCenterOffset(shape, pitch);
    return {slot.x + 0.5 * offset.x, slot.y + 0.5 * offset.y};
}

}  // namespace rules
