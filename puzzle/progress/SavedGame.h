#pragma once
// The game in progress as a plain value: everything a new game scene needs to go on exactly
// where a settled board was left, its bytes in the record, and the checks it must pass before
// it may be installed.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/PortableRandom.h"
#include "data/RowColData.h"
#include "puzzle/rules/Board.h"
#include "puzzle/rules/GameProof.h"
#include "puzzle/rules/Generation.h"
#include "puzzle/rules/Geometry.h"
#include "puzzle/rules/Landing.h"
#include "puzzle/rules/Offer.h"

namespace progress {

/// A game at a moment when nothing was moving: clearing over, every point credited.
struct SavedGame {
    /// The catalogue the piece ids belong to (`rules::catalogueIdentity`: piece ids mean the
    /// same pieces only under the same identity).
    uint64_t catalogue = 0;
    /// Tutorial progress 0 … 3 the game had reached.
    int32_t teachIndex = rules::kTeachDone;
    /// Board colour ids, row-major (0 empty, 1 … 6).
    std::array<int32_t, rules::kBoardCells> colors{};
    /// Piece ids in the slots; rules::kNoPiece for a slot already used.
    rules::Offer pieces = rules::kEmptyOffer;
    /// Colour of each slot's piece (1 … 6); 0 for a used slot.
    std::array<int32_t, rules::kSlotCount> pieceColors{};
    int32_t score = 0;
    int32_t best = 0;
    /// The best that stood when the game began: 0 in a first game, which beats nothing.
    int32_t bestAtStart = 0;
    /// The game has passed the best that stood when it began (the new-best badge shows
    /// unless that best was 0).
    bool newBest = false;
    /// `ObjMode::COLOR_BASE` of the game (0 … 5).
    int32_t colorBase = 0;
    /// The easy phase's inputs as the game began, with its revive state: `reviveOffered`
    /// is set once the revive has been granted, declined or could not be offered.
    rules::EasyRule easy{};
    /// The seed the game deals from and where its generator stands.
    uint32_t seed = 0;
    PortableRandom::State random{};
    /// The game's proof so far, when it keeps one, so that a resumed game still ends with the
    /// proof of the whole game. Records of format 2 have none.
    std::optional<rules::GameProof> proof;

    bool operator==(const SavedGame&) const = default;
};

/// Version of the record's layout this build writes and reads.
inline constexpr int32_t kSavedGameFormat = 3;

/// The record's bytes: "SLGP", format, payload length, payload, CRC-32 of all before it
/// (integers little-endian, as in the other records).
std::string encodeSavedGame(const SavedGame& game);

/// Why bytes cannot be installed as the game in progress.
enum class Refusal : int32_t { Damaged, OtherFormat, OtherCatalogue };

/// A decoded record that passed every check, or what was wrong with it.
struct Decoded {
    std::optional<SavedGame> game;
    Refusal refusal = Refusal::Damaged;
    /// One line for the log when refused.
    std::string problem;
};

/// Parses into a temporary and validates it against the catalogue: frame and checksum, the
/// format version, the catalogue identity, then every value (colours, piece ids, tutorial
/// step, colour base, generator position, no negative score). Never installs anything.
Decoded decodeSavedGame(std::string_view bytes, const ShapeCatalogue& catalogue);

}  // namespace progress
