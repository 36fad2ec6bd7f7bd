#include "puzzle/rules/Board.h"

#include <bit>

namespace rules {

Board boardFromColors(const std::array<int32_t, kBoardCells>& colors) {
    Board board;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        board.cells[i].id = colors[i];
    }
    return board;
}

const Shape* shapeFor(const ShapeCatalogue& catalogue, int32_t pieceId) {
    if (pieceId < 0 || static_cast<std::size_t>(pieceId) >= catalogue.size()) {
        return nullptr;
    }
    return &catalogue[static_cast<std::size_t>(pieceId)];
}

bool canFill(const Board& board, const Shape& shape, CellPos anchor) {
    for (const RowColData& cell : shape) {
        const int32_t row = anchor.row + cell.row;
        const int32_t col = anchor.col + cell.col;
        if (!onBoard(row, col) || board.at({row, col}).id != kEmptyColor) {
            return false;
        }
    }
    return true;
}

bool canFillToBlank(const Board& board, const ShapeCatalogue& catalogue, int32_t pieceId, CellPos anchor) {
    const Shape* shape = shapeFor(catalogue, pieceId);
    return shape != nullptr && canFill(board, *shape, anchor);
}

void setModeToMap(Board& board, const Shape& shape, CellPos anchor, int32_t colorId) {
    for (const RowColData& cell : shape) {
        const CellPos p{anchor.row + cell.row, anchor.col + cell.col};
        if (!onBoard(p.row, p.col)) {
            return;
        }
        board.at(p).id = colorId;
    }
}

void setColorShadow(Board& board, const Shape& shape, CellPos anchor, int32_t colorId) {
    for (const RowColData& cell : shape) {
        const CellPos p{anchor.row + cell.row, anchor.col + cell.col};
        if (onBoard(p.row, p.col)) {
            board.at(p).shadowID = colorId;
        }
    }
}

void clearColorShadow(Board& board) {
    for (Cell& cell : board.cells) {
        if (cell.shadowID != kEmptyColor) {
            cell.shadowID = cell.id;
        }
    }
}

int32_t LineScan::lineCount() const { return std::popcount(lineBits); }

namespace {

// Positions outwards from `centre` on a line of `length`: centre−1, centre, centre−2,
// centre+1, centre−3, centre+2, … skipping those off the line; each position once.
template <typename CellOf>
DisLine outwardLine(int32_t centre, int32_t length, CellOf cellOf) {
    DisLine line;
    std::size_t next = 0;
    for (int32_t step = 0; next < line.cells.size() && step < 2 * length + 2; ++step) {
        const int32_t offset = (step % 2 == 0) ? -(step / 2) - 1 : step / 2;
        const int32_t pos = centre + offset;
        if (pos >= 0 && pos < length) {
            line.cells[next++] = static_cast<int8_t>(cellOf(pos));
        }
    }
    return line;
}

bool rowComplete(const Board& board, int32_t row) {
    for (int32_t c = 0; c < kBoardCols; ++c) {
        if (!board.at({row, c}).filled()) {
            return false;
        }
    }
    return true;
}

bool colComplete(const Board& board, int32_t col) {
    for (int32_t r = 0; r < kBoardRows; ++r) {
        if (!board.at({r, col}).filled()) {
            return false;
        }
    }
    return true;
}

}  // namespace

LineScan checkDisLines(Board& board, const Shape& shape, CellPos anchor, int32_t colorId, DisLines* record) {
    LineScan scan;
    for (std::size_t u = 0; u < shape.size(); ++u) {
        const int32_t row = anchor.row + shape[u].row;
        const int32_t col = anchor.col + shape[u].col;
        if (!onBoard(row, col)) {
            continue;
        }
        const uint64_t litBit = u < 64 ? uint64_t{1} << u : 0;
        if (rowComplete(board, row)) {
            scan.litBits |= litBit;
            for (int32_t c = 0; c < kBoardCols; ++c) {
                board.at({row, c}).shadowID = colorId;
            }
            if (record != nullptr) {
                scan.lineBits |= static_cast<uint16_t>(1u << row);
                record->push_back(outwardLine(col, kBoardCols, [row](int32_t c) { return cellIndex({row, c}); }));
            }
            scan.any = true;
        }
        if (colComplete(board, col)) {
            scan.litBits |= litBit;
            for (int32_t r = 0; r < kBoardRows; ++r) {
                board.at({r, col}).shadowID = colorId;
            }
            if (record != nullptr) {
                scan.lineBits |= static_cast<uint16_t>(1u << (kBoardRows + col));
                record->push_back(outwardLine(row, kBoardRows, [col](int32_t r) { return cellIndex({r, col}); }));
            }
            scan.any = true;
        }
    }
    return scan;
}

}  // namespace rules
