#pragma once
// Screen geometry of the board and the offer slots in design points (origin bottom left,
// y up), as pure functions of the safe-area values.

#include <array>
#include <cstdint>
#include <optional>

#include "puzzle/rules/Board.h"

namespace rules {

inline constexpr int32_t kSlotCount = 3;

/// A point in design coordinates.
struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

/// Centre of cell (0, 0) and the cell pitch (the same on both axes).
struct BoardGeometry {
    int32_t engineStarX = 80;
    int32_t engineStarY = 1032;
    int32_t engineSpaceW = 80;
    int32_t engineSpaceH = 80;
};

/// The device's extra margins (tall screens shift up, wide screens shift right).
struct SafeArea {
    bool needUp = false;
    bool needRight = false;
    int32_t offX = 0;
    int32_t offY = 0;
};

/// The constant slot positions, left to right.
inline constexpr std::array<Point, kSlotCount> kModeXyBase{{{120, 235}, {360, 235}, {600, 235}}};

/// Board geometry for the safe area: shifted by (offX/2, offY/2) when either flag is set.
BoardGeometry boardGeometryFor(const SafeArea& area);

/// Slot positions for the safe area, always recomputed from kModeXyBase:
/// moved by (offX/2, offY/2 − offY/4) when either flag is set (integer halves and quarters).
std::array<Point, kSlotCount> slotPositionsFor(const SafeArea& area);

/// Centre of a board cell.
Point cellCenter(const BoardGeometry& g, CellPos cell);

/// The cell whose pitch-sized square (edges included) holds the point; on a shared edge the
/// first cell in row-major order wins. Empty when the point is off the board.
std::optional<CellPos> hitCell(const BoardGeometry& g, Point p);

/// Offset that centres a waiting piece in its slot, in board-size points: minus the middle of
/// the shape's bounding box (columns to the right, rows downwards). Half of it is applied,
/// because waiting pieces stand at scale 0.5. Derived from the shape itself so any catalogue
/// centres correctly.
Point slotCenterOffset(const Shape& shape, int32_t pitch = 80);

/// Where a piece waits in a slot: slot position + 0.5 × its centring offset.
Point waitingPosition(Point slot, const Shape& shape, int32_t pitch = 80);

}  // namespace rules
