#pragma once
// Pure parsers of the JSON data files read at start: text in, validated table out.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "data/EquipData.h"
#include "data/RowColData.h"

namespace gamedata {

/// Largest cell count a shape may declare: a shape covers at most the whole 8 × 8 board.
inline constexpr int kMaxShapeCells = 64;
/// Largest magnitude of a cell offset; larger ones could never be placed and would overflow the
/// anchor arithmetic of the rules.
inline constexpr int kMaxCellOffset = 64;

/// Why a data file was refused; `detail` names the first offending element.
struct ParseError {
    std::string detail;
};

/// Parses the piece catalogue: a root array whose element 0 is skipped and whose element u ≥ 1 is
/// [ignored, n, row0, col0, row1, col1, …] for piece id u − 1. Any element that is not such an
/// array (not an array, n outside 1 … kMaxShapeCells, fewer than 2 + 2n integers, an offset beyond
/// kMaxCellOffset) rejects the whole file: piece ids are positions, so skipping one would renumber
/// every later piece. An empty root array is rejected too, and so is a shape without cells: it
/// would fit anywhere, so a game could never end.
std::optional<ShapeCatalogue> parseShapeCatalogue(std::string_view json, ParseError* error = nullptr);

/// Parses the equipment table: a root object whose members are records
/// {"id": int, "kind": "gun" | "knife", "clip": int, "price": [5 ints], "power": [5 ints]}.
/// A record of any other form rejects the whole file.
std::optional<std::map<std::string, EquipData>> parseEquipTable(std::string_view json,
                                                                ParseError* error = nullptr);

}  // namespace gamedata
