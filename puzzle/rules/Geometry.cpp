#include "puzzle/rules/Geometry.h"

#include <algorithm>
#include <cmath>

namespace rules {

namespace {
bool shifted(const SafeArea& area) {
    return area.needUp || area.needRight;
}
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

namespace {

// The first index (0 … count−1) whose pitch-sized span around `first + i × step` holds `v`,
// edges included, or −1. Only the span under v and the one before it can hold it. A plain int
// (not an optional) is returned: it is on the drag path and travels in a register.
int32_t firstSpan(double v, double first, double step, int32_t count) {
    const double half = std::abs(step) / 2.0;
    const double t = (v - first) / step;
    if (!(t >= -1.0 && t <= count)) {
        return -1;
    }
    // t + 1.5 ≥ 0.5 here, so truncation is the floor: from = round(t) − 1.
    const auto from = std::clamp(static_cast<int32_t>(t + 1.5) - 2, 0, count - 1);
    for (int32_t i = from; i < std::min(from + 2, count); ++i) {
        const double centre = first + i * step;
        if (v >= centre - half && v <= centre + half) {
            return i;
        }
    }
    return -1;
}

}  // namespace

std::optional<CellPos> hitCell(const BoardGeometry& g, Point p) {
    // Rows and columns are independent, so the first row and the first column that hold the
    // point give the first cell in row-major order.
    const int32_t row = firstSpan(p.y, g.engineStarY, -g.engineSpaceH, kBoardRows);
    const int32_t col = firstSpan(p.x, g.engineStarX, g.engineSpaceW, kBoardCols);
    if (row < 0 || col < 0) {
        return std::nullopt;
    }
    return CellPos{row, col};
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
    // Cell (r, c) stands at (c × pitch, −r × pitch) from the piece origin. In double: the
    // offsets come from a content file.
    const double half = pitch / 2.0;
    return {-(static_cast<double>(minCol) + maxCol) * half, (static_cast<double>(minRow) + maxRow) * half};
}

Point waitingPosition(Point slot, const Shape& shape, int32_t pitch) {
    const Point offset = slotCenterOffset(shape, pitch);
    return {slot.x + 0.5 * offset.x, slot.y + 0.5 * offset.y};
}

}  // namespace rules
