// The proof's byte form: what it keeps, and the damaged or made-up forms it refuses.
#include <gtest/gtest.h>

#include "puzzle/rules/GameProof.h"

using namespace rules;

namespace {

GameProof sampleProof() {
    // The damage cases below count bytes in this proof's encoding, so changing the easy values or
    // the number of drops can move the offsets they patch.
    GameProof proof{.seed = 0xF00DCAFEu,
                    .catalogueId = 0x0123456789ABCDEFull,
                    .easy = {.fdStart = 600, .fdStep = -5, .fdEnd = 3000, .fdRevive_bonus = 500, .dayWinCount = 2},
                    .revive = ReviveChoice::Accepted,
                    .scoreAtRevive = 1234};
    proof.deals = {{0, true}, {57, true}, {640, false}, {100000, false}};
    // Slots cycle through 0, 1, 2 while the cells step by 7 from 0 to 63, so both ends of the
    // board are covered.
    for (int32_t i = 0; i < 10; ++i) proof.drops.push_back({i % kSlotCount, cellAt(i * 7 % kBoardCells)});
    return proof;
}

}  // namespace

TEST(GameProofBytes, RoundTripsEveryField) {
    const GameProof proof = sampleProof();
    const std::vector<uint8_t> bytes = proof.encode();
    // A refused form compares unequal to the proof, so this also checks that decoding succeeds.
    EXPECT_EQ(GameProof::decode(bytes), proof);
    // One byte a drop: a long game stays within the limit.
    GameProof empty = proof;
    empty.drops.clear();
    // The drop count takes one byte for 0 as for 10, so the difference in size is the drops alone.
    EXPECT_EQ(bytes.size() - empty.encode().size(), proof.drops.size());
}

TEST(GameProofBytes, RefusesDamagedForms) {
    const std::vector<uint8_t> good = sampleProof().encode();
    // Covers each proper prefix, from no bytes at all to one byte short.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        EXPECT_FALSE(GameProof::decode(std::span(good).first(cut))) << "cut to " << cut << " bytes";
    }
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // Each case changes its own copy of the good bytes, so a refusal comes from that one change.
    const auto with = [&](const char* name, auto change) {
        std::vector<uint8_t> bytes = good;
        change(bytes);
        cases.push_back({name, std::move(bytes)});
    };
    with("trailing byte", [](auto& b) { b.push_back(0); });
    with("unknown version", [](auto& b) { b[0] = 2; });
    // Valid drop bytes are 0 to 3 × 64 - 1 = 191; this writes 192, the first value outside.
    with("drop out of range", [](auto& b) { b.at(b.size() - 1) = static_cast<uint8_t>(kSlotCount * kBoardCells); });
    // The ten drops are the last ten bytes, with their count just before them. Raising it from 10
    // to 11 promises a byte that is not there.
    with("drop count past the end", [&](auto& b) { b[b.size() - 11] = 11; });
    with("unknown revive choice", [](auto& b) {
        // The revive byte follows the 13 fixed bytes and five short easy varints (2, 1, 2, 2, 1 bytes).
        b[13 + 8] = 2;
    });
    with("longer than any game sent", [](auto& b) { b.resize(kMaxProofBytes + 1, 0); });
    for (const Case& c : cases) {
        EXPECT_FALSE(GameProof::decode(c.bytes)) << c.name;
    }
    // A padded varint is another encoding of the same value: one encoding each keeps proofs comparable.
    GameProof noDeals = sampleProof();
    // With both lists empty the encoding ends in the drop count, a lone 0 that can be padded.
    noDeals.deals.clear();
    noDeals.drops.clear();
    std::vector<uint8_t> padded = noDeals.encode();
    ASSERT_EQ(padded.back(), 0);
    // 0x80 carries no value bits but says another byte follows, so 0x80 0x00 spells 0 in two
    // bytes.
    padded.back() = 0x80;
    padded.push_back(0x00);
    EXPECT_FALSE(GameProof::decode(padded));
}

TEST(GameProofBytes, TextFormIsUrlSafeAndStrict) {
    const GameProof proof = sampleProof();
    const std::string text = proof.toText();
    EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    EXPECT_EQ(GameProof::fromText(text), proof);
    // Every length of the byte form comes back, whatever its remainder of three.
    for (size_t drops = 0; drops < 4; ++drops) {
        GameProof shorter = proof;
        shorter.drops.resize(drops);
        EXPECT_EQ(GameProof::fromText(shorter.toText()), shorter) << drops;
    }
    struct Case {
        const char* name;
        std::string text;
    };
    // The plus sign belongs to the ordinary base64 alphabet but not to the URL-safe one.
    const Case cases[] = {
        {"padding", text + "="},
        {"outside the alphabet", "+" + text.substr(1)},
        {"one stray character", text + "A"},
        {"cut", text.substr(0, text.size() - 2)},
        {"longer than any proof", std::string(kMaxProofTextBytes + 1, 'A')},
        {"empty", ""},
    };
    for (const Case& c : cases) EXPECT_FALSE(GameProof::fromText(c.text)) << c.name;
}

TEST(GameProofBytes, CatalogueIdentityFollowsEveryCell) {
    const ShapeCatalogue base{{{0, 0}}, {{0, 0}, {0, 1}}};
    ShapeCatalogue moved = base;
    // Piece 1 keeps its cell count and only its second cell moves, so the identity cannot rest on
    // sizes alone.
    moved[1] = PieceShape{{0, 0}, {1, 0}};
    ShapeCatalogue longer = base;
    // The added piece has no cells, so the number of pieces must count as well.
    longer.push_back({});
    EXPECT_EQ(catalogueIdentity(base), catalogueIdentity(ShapeCatalogue(base)));
    EXPECT_NE(catalogueIdentity(base), catalogueIdentity(moved));
    EXPECT_NE(catalogueIdentity(base), catalogueIdentity(longer));
}
