// libFuzzer target for the piece catalogue loader: any catalogue the parser accepts must be one
// the rules can play, so a parsed file is played for a few dozen moves from a seed of the input.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/DataFileParsers.h"
#include "puzzle/rules/RulesGame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto catalogue = gamedata::parseShapeCatalogue(text);
    if (!catalogue) return 0;
    for (const auto& shape : *catalogue) {
        if (shape.empty() || shape.size() > static_cast<std::size_t>(gamedata::kMaxShapeCells)) __builtin_trap();
    }
    rules::RulesGame game(*catalogue, {.seed = size});
    for (int turn = 0; turn < 40 && !game.over(); ++turn) {
        const auto moves = game.legalMoves();
        if (moves.empty()) break;
        if (!game.play(moves[static_cast<std::size_t>(turn * 7) % moves.size()])) __builtin_trap();
    }
    return 0;
}
