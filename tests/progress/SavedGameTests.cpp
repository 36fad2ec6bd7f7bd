// The record of the game in progress: a whole round trip, and every kind of damage refused
// before anything is installed, with one log line and the other records left alone.

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "data/RecordStore.h"
#include "data/uiData.h"
#include "data/uiRms.h"
#include "puzzle/progress/GameRecord.h"
#include "puzzle/progress/SavedGame.h"
#include "tests/data/DataTestFixture.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

namespace {

using progress::Decoded;
using progress::GameRecord;
using progress::Refusal;
using progress::SavedGame;

// Four small pieces: enough for ids in and out of range.
const ShapeCatalogue kCatalogue{{{0, 0}}, {{0, 0}, {0, 1}}, {{0, 0}, {1, 0}}, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}};

// A settled game with a value of its own in every field.
SavedGame sampleGame() {
    SavedGame game;
    // Must be the identity of the catalogue given to the decoder, or the record is refused as
    // OtherCatalogue before it can be compared.
    game.catalogue = rules::catalogueIdentity(kCatalogue);
    game.teachIndex = 3;
    for (size_t i = 0; i < game.colors.size(); ++i) game.colors[i] = static_cast<int32_t>(i % 7);
    // Slot 1 is used, so its colour below must be 0, while the two slots that still hold a piece
    // need a colour other than 0. The decoder refuses a record that breaks this pairing.
    game.pieces = {2, rules::kNoPiece, 3};
    game.pieceColors = {5, 0, 1};
    game.score = 1234;
    game.best = 4321;
    // May not exceed best: 1200 is below 4321. The decoder treats a higher value as damage.
    game.bestAtStart = 1200;
    game.newBest = true;
    game.colorBase = 4;
    game.easy = {.fdStart = 600,
                 .fdStep = 650,
                 .fdEnd = 3100,
                 .fdRevive_bonus = 480,
                 .dayWinCount = 2,
                 .reviveOffered = true,
                 .scoreAtRevive = 999};
    game.seed = 0xDEADBEEF;
    PortableRandom random(77);
    // Moves the generator away from its freshly seeded state, so a decoder that only seeded it
    // again, without restoring the saved position, would not compare equal.
    for (int k = 0; k < 40; ++k) random.next();
    game.random = random.state();
    // The seed and the catalogue identity repeat those of the game, because a proof that disagrees
    // with its game on either makes the whole record damaged. The used slot 1 has no drop here,
    // yet the sample is accepted.
    game.proof = rules::GameProof{.seed = game.seed,
                                  .catalogueId = game.catalogue,
                                  .easy = {.fdStart = 600, .fdStep = 650, .fdEnd = 3100, .fdRevive_bonus = 480, .dayWinCount = 2},
                                  .revive = rules::ReviveChoice::Accepted,
                                  .scoreAtRevive = 999,
                                  .deals = {{.score = 0, .easy = true}, {.score = 40, .easy = false}},
                                  .drops = {{.slot = 0, .anchor = {3, 4}}, {.slot = 2, .anchor = {7, 0}}}};
    return game;
}

uint32_t crcOf(const std::string& bytes) {
    // Starts from 0, zlib's initial value, and covers all the bytes it is given, so callers must
    // cut off a stored checksum first.
    return static_cast<uint32_t>(
        ::crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// Puts a little-endian word at `offset` and seals the bytes again with a correct checksum, as a
// writer of that content would have.
std::string patchedAndResealed(std::string bytes, size_t offset, uint32_t value) {
    // The lowest byte goes first: the value 2 at offset 4 is stored as 02 00 00 00. The caller
    // must keep offset + 4 within the bytes.
    for (size_t k = 0; k < 4; ++k) bytes[offset + k] = static_cast<char>((value >> (8 * k)) & 0xFF);
    // The last four bytes are the old checksum. They are dropped before the new one is computed,
    // since the checksum does not cover itself, and what they held does not matter.
    bytes.resize(bytes.size() - 4);
    const uint32_t crc = crcOf(bytes);
    for (size_t k = 0; k < 4; ++k) bytes.push_back(static_cast<char>((crc >> (8 * k)) & 0xFF));
    return bytes;
}

TEST(SavedGameCodec, EveryFieldSurvivesEncodeAndDecode) {
    SavedGame game = sampleGame();
    // The order counts: the first pass needs the proof, and the second removes it from the same
    // game for good. Starting with false would test the record without a proof twice.
    for (const bool withProof : {true, false}) {
        if (!withProof) game.proof.reset();
        const Decoded decoded = progress::decodeSavedGame(progress::encodeSavedGame(game), kCatalogue);
        ASSERT_TRUE(decoded.game.has_value()) << decoded.problem;
        EXPECT_EQ(*decoded.game, game) << (withProof ? "with" : "without") << " a proof";
    }
}

// The record as format 2 wrote it: the same fields without the proof's.
std::string formatTwoRecord(SavedGame game) {
    // Without a proof the payload ends in a single marker byte, which makes it possible to turn
    // the current layout into the old one by removing just that byte.
    game.proof.reset();
    std::string bytes = progress::encodeSavedGame(game);
    // The payload ends with the byte that says no proof follows; then comes the checksum.
    bytes.erase(bytes.size() - 5, 1);
    // The word at offset 8 is the payload length. Sixteen bytes are not payload: twelve at the
    // front and the four of the checksum. A record of 200 bytes shrinks to 199 and so states 183.
    // Leaving the old length would make the record damaged.
    bytes = patchedAndResealed(bytes, 8, static_cast<uint32_t>(bytes.size() - 16));
    // The word at offset 4 is the format number. This second sealing covers both changed words.
    return patchedAndResealed(bytes, 4, 2);
}

TEST(SavedGameCodec, AGameSavedBeforeProofsWereKeptGoesOnWithoutOne) {
    SavedGame game = sampleGame();
    const Decoded decoded = progress::decodeSavedGame(formatTwoRecord(game), kCatalogue);
    ASSERT_TRUE(decoded.game.has_value()) << decoded.problem;
    // The old format carries no proof, so the expected game loses its own before the comparison;
    // every other field must still match.
    game.proof.reset();
    EXPECT_EQ(*decoded.game, game);
    // The current payload under format 2's number is not a format-2 record.
    const std::string current = progress::encodeSavedGame(sampleGame());
    const Decoded relabelled = progress::decodeSavedGame(patchedAndResealed(current, 4, 2), kCatalogue);
    EXPECT_FALSE(relabelled.game.has_value());
    EXPECT_EQ(relabelled.refusal, Refusal::Damaged);
}

TEST(SavedGameCodec, CutOrFlippedBytesAreRefusedAsDamaged) {
    const std::string bytes = progress::encodeSavedGame(sampleGame());
    // Checks the refusal as well as the missing game, since a spoiled record must not pass for one
    // of another format or catalogue.
    const auto expectDamaged = [](const std::string& variant, const std::string& what) {
        const Decoded decoded = progress::decodeSavedGame(variant, kCatalogue);
        EXPECT_FALSE(decoded.game.has_value()) << what;
        EXPECT_EQ(decoded.refusal, Refusal::Damaged) << what;
        EXPECT_FALSE(decoded.problem.empty()) << what;
    };
    // Takes every shorter length, from no bytes at all to a record that lacks only its last byte,
    // so cuts inside the header, the payload and the checksum are all covered.
    for (size_t length = 0; length < bytes.size(); ++length) {
        expectDamaged(bytes.substr(0, length), "cut to " + std::to_string(length));
    }
    expectDamaged(bytes + '\0', "one byte more");
    // The checksum is not renewed here. Even a flip in the format number at offset 4 must
    // therefore count as damage and not as another format.
    for (size_t i = 0; i < bytes.size(); ++i) {
        // The lowest bit, the highest bit and all eight bits. None of the masks is zero, so each
        // variant really differs from the good record.
        for (const unsigned char flip : {0x01, 0x80, 0xFF}) {
            std::string variant = bytes;
            variant[i] = static_cast<char>(variant[i] ^ flip);
            expectDamaged(variant, "byte " + std::to_string(i) + " ^ " + std::to_string(flip));
        }
    }
}

TEST(SavedGameCodec, OtherFormatsAndCataloguesAreDroppedNotLoaded) {
    const std::string bytes = progress::encodeSavedGame(sampleGame());
    constexpr auto kFormat = static_cast<uint32_t>(progress::kSavedGameFormat);
    // Format 2 is left out because the decoder still reads it. The records are sealed again after
    // the change; with a stale checksum they would be refused as damaged instead.
    for (const uint32_t format : {0u, 1u, kFormat + 1, 0xFFFFFFFFu}) {
        const Decoded decoded = progress::decodeSavedGame(patchedAndResealed(bytes, 4, format), kCatalogue);
        EXPECT_FALSE(decoded.game.has_value()) << "format " << format;
        EXPECT_EQ(decoded.refusal, Refusal::OtherFormat) << "format " << format;
    }
    ShapeCatalogue changed = kCatalogue;
    // Moves one cell and keeps the number of shapes and cells, so the identity has to depend on
    // the cells themselves. The longer catalogue leaves the existing shapes alone and only adds
    // one.
    changed[1] = PieceShape{{0, 0}, {0, 2}};
    ShapeCatalogue longer = kCatalogue;
    longer.push_back({{0, 0}});
    for (const ShapeCatalogue& other : {changed, longer, ShapeCatalogue{}}) {
        const Decoded decoded = progress::decodeSavedGame(bytes, other);
        EXPECT_FALSE(decoded.game.has_value());
        EXPECT_EQ(decoded.refusal, Refusal::OtherCatalogue);
    }
}

// Well-sealed records whose values no settled game can have.
TEST(SavedGameCodec, ImpossibleValuesAreRefusedAsDamaged) {
    struct Case {
        const char* what;
        std::function<void(SavedGame&)> spoil;
    };
    const Case cases[] = {
        {"board colour above the jewels", [](SavedGame& g) { g.colors[17] = rules::kJewelColors + 1; }},
        {"hint colour on the board", [](SavedGame& g) { g.colors[0] = rules::kHintColor; }},
        {"negative board colour", [](SavedGame& g) { g.colors[63] = -1; }},
        {"piece id past the catalogue", [](SavedGame& g) { g.pieces[0] = static_cast<int32_t>(kCatalogue.size()); }},
        {"negative piece id", [](SavedGame& g) { g.pieces[2] = -2; }},
        {"piece without a colour", [](SavedGame& g) { g.pieceColors[0] = 0; }},
        {"piece colour out of range", [](SavedGame& g) { g.pieceColors[2] = 7; }},
        {"colour on a used slot", [](SavedGame& g) { g.pieceColors[1] = 3; }},
        {"every slot used", [](SavedGame& g) {
             // The colours are cleared along with the pieces, so that the record breaks only the
             // rule against an offer with every slot used and not the one against a colour on a
             // used slot.
             g.pieces = rules::kEmptyOffer;
             g.pieceColors = {0, 0, 0};
         }},
        {"tutorial step past the end", [](SavedGame& g) { g.teachIndex = 4; }},
        {"negative tutorial step", [](SavedGame& g) { g.teachIndex = -1; }},
        {"colour base out of range", [](SavedGame& g) { g.colorBase = rules::kJewelColors; }},
        {"generator position out of range", [](SavedGame& g) { g.random.front = PortableRandom::kDegree; }},
        {"negative score", [](SavedGame& g) { g.score = -5; }},
        {"negative best", [](SavedGame& g) { g.best = -1; }},
        {"best at the start above the best", [](SavedGame& g) { g.bestAtStart = g.best + 1; }},
        {"negative best at the start", [](SavedGame& g) { g.bestAtStart = -1; }},
        {"proof of another seed", [](SavedGame& g) { g.proof->seed ^= 1; }},
        {"proof of another catalogue", [](SavedGame& g) { g.proof->catalogueId ^= 1; }},
        {"proof that is not one", [](SavedGame& g) { g.proof->drops.push_back({.slot = 7, .anchor = {0, 0}}); }},
    };
    for (const Case& c : cases) {
        SavedGame game = sampleGame();
        // Each case changes a fresh sample and breaks it before encoding. The encoder writes the
        // bad value under a correct checksum, so the refusal has to come from the check of the
        // values.
        c.spoil(game);
        const Decoded decoded = progress::decodeSavedGame(progress::encodeSavedGame(game), kCatalogue);
        EXPECT_FALSE(decoded.game.has_value()) << c.what;
        EXPECT_EQ(decoded.refusal, Refusal::Damaged) << c.what;
        EXPECT_FALSE(decoded.problem.empty()) << c.what;
    }
}

// The data tests' writable directory, player state reset and captured log, and where the record lives.
class GameRecordTest : public datatest::DataTest {
protected:
    std::filesystem::path recordPath() const { return RecordStore::pathFor(GameRecord::kRecordName); }
};

TEST_F(GameRecordTest, SavedGameIsReadBackFromItsOwnRecord) {
    // Runs before any save, so it shows that an absent record gives no game and, unlike an
    // unusable one, leaves the log empty.
    EXPECT_FALSE(GameRecord::load(kCatalogue).has_value()) << "no record yet";
    EXPECT_TRUE(logLines_.empty()) << "a missing record is no problem";

    const SavedGame game = sampleGame();
    GameRecord record;
    record.save(game);
    // Saves are written on a thread of their own, so the flush has to come before the file is
    // looked at. Its result also tells whether the write succeeded.
    ASSERT_TRUE(record.flush());
    EXPECT_EQ(recordPath(), writableFile("game_rms_db"));
    // No temporary file may remain beside the record once the save is done.
    EXPECT_FALSE(std::filesystem::exists(RecordStore::tempPathFor(GameRecord::kRecordName)));
    EXPECT_EQ(GameRecord::load(kCatalogue), game);

    record.remove();
    // A removal is a request to the writer like a save, and needs its own flush before the disk is
    // checked.
    EXPECT_TRUE(record.flush());
    EXPECT_FALSE(std::filesystem::exists(recordPath()));
    EXPECT_FALSE(GameRecord::load(kCatalogue).has_value());
    record.remove();
    EXPECT_TRUE(record.flush()) << "removing what is gone is fine";
}

// What reaches the disk: each kind of damage gives nothing, one log line, and leaves the
// other two records byte for byte as they were.
TEST_F(GameRecordTest, UnusableRecordsLogOnceAndTouchNoOtherRecord) {
    uiData::getInstance();
    uiData::highScore = 777;
    ASSERT_TRUE(uiRms::writeRMS());
    ASSERT_TRUE(uiRms::writeMusicRMS({.music = false, .effects = true}));
    // Both copies are taken after the other records are written and before the first bad one is
    // placed, so they are the baseline for the comparison at the end.
    const std::string engineBefore = readFile(writableFile("engine_ui_rms_db"));
    const std::string musicBefore = readFile(writableFile("music_rms_db"));

    const std::string good = progress::encodeSavedGame(sampleGame());
    std::string flipped = good;
    // Changes one bit of one byte and leaves the checksum as it was.
    flipped[40] = static_cast<char>(flipped[40] ^ 0x10);
    SavedGame badPiece = sampleGame();
    // The catalogue has four shapes, with ids 0 to 3. This record is encoded normally, so its
    // checksum is right and only the piece id gives it away.
    badPiece.pieces[0] = 99;
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"cut in half", good.substr(0, good.size() / 2)},
        {"a flipped byte", flipped},
        {"an older format", patchedAndResealed(good, 4, 0)},
        {"a piece not in the catalogue", progress::encodeSavedGame(badPiece)},
        {"not ours at all", std::string(5000, 'x')},
        {"too large to be ours", std::string(GameRecord::kMaxBytes + 1, '\0')},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the count of one belongs to a single load. A second line for
        // the same damage would fail as surely as silence.
        logLines_.clear();
        writeFile(recordPath(), c.bytes);
        EXPECT_FALSE(GameRecord::load(kCatalogue).has_value()) << c.what;
        EXPECT_EQ(logLines_.size(), 1u) << c.what;
    }

    logLines_.clear();
    // The last case left a file here, and a directory cannot be created while a file holds its
    // name.
    std::filesystem::remove(recordPath());
    std::filesystem::create_directory(recordPath());
    EXPECT_FALSE(GameRecord::load(kCatalogue).has_value()) << "a directory where the record belongs";
    EXPECT_EQ(logLines_.size(), 1u);

    // Compared once, after all the loads, so the directory case is covered too.
    EXPECT_EQ(readFile(writableFile("engine_ui_rms_db")), engineBefore);
    EXPECT_EQ(readFile(writableFile("music_rms_db")), musicBefore);
}

}  // namespace
