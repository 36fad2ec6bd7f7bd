#pragma once
// The record of one finished normal game that lets anyone replay it: the seed, the catalogue it
// was dealt from, the easy phase's inputs, each set dealt (with the score it was dealt at), each
// drop and the revive decision. A compact byte encoding, stable across versions of the game.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "puzzle/rules/Board.h"
#include "puzzle/rules/RulesGame.h"

namespace rules {

/// The largest encoded proof anyone sends or accepts: a few thousand drops.
inline constexpr std::size_t kMaxProofBytes = 4096;

/// The easy phase's inputs a game started with (remote configuration and the day's games).
struct EasyInputs {
    int32_t fdStart = 0;
    int32_t fdStep = 0;
    int32_t fdEnd = 0;
    int32_t fdRevive_bonus = 0;
    int32_t dayWinCount = 0;
    bool operator==(const EasyInputs&) const = default;

    /// The inputs of an easy rule (its revive state is the proof's own).
    static EasyInputs of(const EasyRule& rule) {
        return {.fdStart = rule.fdStart,
                .fdStep = rule.fdStep,
                .fdEnd = rule.fdEnd,
                .fdRevive_bonus = rule.fdRevive_bonus,
                .dayWinCount = rule.dayWinCount};
    }
    /// The easy rule a game with these inputs begins with (no revive offered yet).
    EasyRule rule() const {
        return {.fdStart = fdStart,
                .fdStep = fdStep,
                .fdEnd = fdEnd,
                .fdRevive_bonus = fdRevive_bonus,
                .dayWinCount = dayWinCount};
    }
};

/// One set as the game dealt it: the score generation saw, and the easy flag it used.
struct ProofDeal {
    int32_t score = 0;
    bool easy = false;
    bool operator==(const ProofDeal&) const = default;
};

/// What became of the one revive a game may offer.
enum class ReviveChoice : uint8_t {
    None = 0,      ///< never offered, or offered and not taken: the game ended there
    Accepted = 1,  ///< taken: a fitting set, the centre blast and the bonus, then play went on
};

/// The whole proof of a game.
struct GameProof {
    uint32_t seed = 0;
    uint64_t catalogueId = 0;
    EasyInputs easy{};
    ReviveChoice revive = ReviveChoice::None;
    /// The score shown when the revive was offered (what the easy phase counts from after it).
    int32_t scoreAtRevive = 0;
    std::vector<ProofDeal> deals;
    std::vector<Move> drops;
    bool operator==(const GameProof&) const = default;

    /// The bytes: version, seed, catalogue id, easy inputs, revive, deals, drops (varints,
    /// little-endian fixed fields). At most kMaxProofBytes for any game worth sending.
    std::vector<uint8_t> encode() const;
    /// The proof of exactly these bytes; nothing when they are not one (wrong version,
    /// truncated, trailing bytes, a value out of range, longer than kMaxProofBytes).
    static std::optional<GameProof> decode(std::span<const uint8_t> bytes);

    /// The bytes as URL-safe base64 without padding, for a query parameter.
    std::string toText() const;
    /// The proof of such a text; nothing when it is not exactly one (see decode).
    static std::optional<GameProof> fromText(std::string_view text);
};

/// The longest text form of a proof.
inline constexpr std::size_t kMaxProofTextBytes = (kMaxProofBytes * 4 + 2) / 3;

/// What the seed of a proof is combined with (exclusive or) on its way to the server, from the
/// sending player's device id: the server undoes it with the id the proof arrives under, so a
/// proof sent under another player's id replays another game.
uint32_t playerSeedKey(std::string_view playerId);

/// A 64-bit identity (FNV-1a) of a catalogue's compiled shapes: equal catalogues deal equally.
uint64_t catalogueIdentity(const ShapeCatalogue& catalogue);

}  // namespace rules
