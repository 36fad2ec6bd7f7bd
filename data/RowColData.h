#pragma once
// One cell of a piece shape, and the catalogue of shapes indexed by piece id.

#include <cstdint>
#include <vector>

/// Row and column offset of a cell relative to the piece's cell (0, 0); either may be negative.
struct RowColData {
    int32_t row = 0;
    int32_t col = 0;
    bool operator==(const RowColData&) const = default;
};

/// Shapes by piece id; each shape lists its cells in catalogue order.
using ShapeCatalogue = std::vector<std::vector<RowColData>>;
