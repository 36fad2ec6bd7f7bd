#include "puzzle/progress/SavedGame.h"

#include <zlib.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "data/IOHelper.h"

namespace progress {

namespace {

constexpr std::string_view kMagic = "SLGP";
// Magic, format and payload length before the payload; the checksum after it.
constexpr size_t kHeaderSize = 12;
constexpr size_t kChecksumSize = 4;
// More than a record holds besides its proof's sets and drops (about 550 bytes), so that
// writing one allocates once.
constexpr size_t kRecordBytesBesidesPlays = 640;

uint32_t crc32Of(std::string_view bytes) {
    return static_cast<uint32_t>(
        ::crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// Format 2 had no proof; its records still resume, with no proof to send. (Format 1 lacked the
// best a game began with and is dropped.)
constexpr int32_t kFormatWithoutProof = 2;

// One description of the payload, walked by the writer (a const game) and by the reader.
template <class Fields, class Game>
void payloadLayout(Fields& io, Game& game, int32_t format) {
    io.uint64(game.catalogue);
    io.int32(game.teachIndex);
    for (auto& color : game.colors) io.int32(color);
    for (auto& piece : game.pieces) io.int32(piece);
    for (auto& color : game.pieceColors) io.int32(color);
    io.int32(game.score);
    io.int32(game.best);
    io.int32(game.bestAtStart);
    io.boolean(game.newBest);
    io.int32(game.colorBase);
    io.int32(game.easy.fdStart);
    io.int32(game.easy.fdStep);
    io.int32(game.easy.fdEnd);
    io.int32(game.easy.fdRevive_bonus);
    io.int32(game.easy.dayWinCount);
    io.boolean(game.easy.reviveOffered);
    io.int32(game.easy.scoreAtRevive);
    io.uint32(game.seed);
    for (auto& entry : game.random.table) io.int32(entry);
    io.uint32(game.random.front);
    if (format > kFormatWithoutProof) io.proof(game.proof);
}

struct FieldWriter {
    std::string& bytes;
    void int32(int32_t value) { IOHelper::appendInt32(bytes, value); }
    void uint32(uint32_t value) { int32(static_cast<int32_t>(value)); }
    void uint64(uint64_t value) {
        uint32(static_cast<uint32_t>(value));
        uint32(static_cast<uint32_t>(value >> 32));
    }
    void boolean(bool value) { IOHelper::appendBool(bytes, value); }
    // Whether there is one, then the length of its own bytes and the bytes.
    void proof(const std::optional<rules::GameProof>& value) {
        boolean(value.has_value());
        if (!value) return;
        const std::vector<uint8_t> encoded = value->encode();
        int32(static_cast<int32_t>(encoded.size()));
        bytes.append(encoded.begin(), encoded.end());
    }
};

struct FieldReader {
    FILE* file;
    void int32(int32_t& value) { value = IOHelper::readInt32(file); }
    void uint32(uint32_t& value) { value = static_cast<uint32_t>(IOHelper::readInt32(file)); }
    void uint64(uint64_t& value) {
        uint32_t low = 0;
        uint32_t high = 0;
        uint32(low);
        uint32(high);
        value = uint64_t{high} << 32 | low;
    }
    void boolean(bool& value) { value = IOHelper::readBool(file); }
    void proof(std::optional<rules::GameProof>& value) {
        bool present = false;
        boolean(present);
        if (!present) return;
        int32_t size = 0;
        int32(size);
        if (size < 0 || static_cast<size_t>(size) > rules::kMaxProofBytes) {
            broken = true;
            return;
        }
        std::vector<uint8_t> encoded(static_cast<size_t>(size));
        if (std::fread(encoded.data(), 1, encoded.size(), file) != encoded.size()) {
            broken = true;
            return;
        }
        value = rules::GameProof::decode(encoded);
        broken = !value.has_value();
    }
    bool broken = false;  // a field that cannot be one, beyond running short
};

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

uint32_t readUint32At(std::string_view bytes, size_t offset) {
    uint32_t value = 0;
    for (size_t k = 0; k < 4; ++k) value |= uint32_t{static_cast<unsigned char>(bytes[offset + k])} << (8 * k);
    return value;
}

Decoded refuse(Refusal refusal, std::string problem) {
    return {.game = std::nullopt, .refusal = refusal, .problem = std::move(problem)};
}

// The payload of that format exactly: every field whole and nothing after the last.
std::optional<SavedGame> parsePayload(std::string_view payload, int32_t format) {
    if (payload.empty()) return std::nullopt;
    std::string copy(payload);
    std::unique_ptr<FILE, FileCloser> file(fmemopen(copy.data(), copy.size(), "rb"));
    if (!file) return std::nullopt;
    SavedGame game;
    FieldReader reader{file.get()};
    payloadLayout(reader, game, format);
    const bool whole = !std::feof(file.get()) && std::ftell(file.get()) == static_cast<long>(copy.size());
    if (!whole || reader.broken) return std::nullopt;
    return game;
}

bool isJewelColor(int32_t color) {
    return color >= 1 && color <= rules::kJewelColors;
}

// What makes the values impossible for a settled game, or empty when they are sound.
std::string implausibility(const SavedGame& game, const ShapeCatalogue& catalogue) {
    if (game.teachIndex < 0 || game.teachIndex > rules::kTeachDone) return "tutorial step out of range";
    for (const int32_t color : game.colors) {
        if (color != rules::kEmptyColor && !isJewelColor(color)) return "board colour out of range";
    }
    bool anyPiece = false;
    for (size_t slot = 0; slot < game.pieces.size(); ++slot) {
        const int32_t piece = game.pieces[slot];
        const int32_t color = game.pieceColors[slot];
        if (piece == rules::kNoPiece) {
            if (color != rules::kEmptyColor) return "colour on a used slot";
            continue;
        }
        if (rules::shapeFor(catalogue, piece) == nullptr) return "piece id not in the catalogue";
        if (!isJewelColor(color)) return "piece colour out of range";
        anyPiece = true;
    }
    // A new set comes the moment the last slot is used, so a settled game always offers one.
    if (!anyPiece) return "no piece offered";
    if (game.score < 0 || game.best < 0 || game.easy.scoreAtRevive < 0 || game.easy.dayWinCount < 0) {
        return "negative score or count";
    }
    if (game.bestAtStart < 0 || game.bestAtStart > game.best) return "best at the start out of range";
    if (game.colorBase < 0 || game.colorBase >= rules::kJewelColors) return "colour base out of range";
    if (game.random.front >= static_cast<uint32_t>(PortableRandom::kDegree)) return "generator position out of range";
    if (game.proof && (game.proof->seed != game.seed || game.proof->catalogueId != game.catalogue)) {
        return "proof of another game";
    }
    return {};
}

}  // namespace

std::string encodeSavedGame(const SavedGame& game) {
    // Written in one go (it is saved at every drop): the header with room for the payload's
    // length, the payload, the length put in, the checksum.
    std::string bytes;
    // A set's bytes are three or fewer but for scores past a million, a drop's one.
    bytes.reserve(kRecordBytesBesidesPlays + (game.proof ? 3 * game.proof->deals.size() + game.proof->drops.size() : 0));
    bytes += kMagic;
    IOHelper::appendInt32(bytes, kSavedGameFormat);
    IOHelper::appendInt32(bytes, 0);
    FieldWriter payload{bytes};
    payloadLayout(payload, game, kSavedGameFormat);
    const auto payloadSize = static_cast<uint32_t>(bytes.size() - kHeaderSize);
    for (size_t k = 0; k < 4; ++k) bytes[8 + k] = static_cast<char>((payloadSize >> (8 * k)) & 0xFF);
    IOHelper::appendInt32(bytes, static_cast<int32_t>(crc32Of(bytes)));
    return bytes;
}

Decoded decodeSavedGame(std::string_view bytes, const ShapeCatalogue& catalogue) {
    if (bytes.size() < kHeaderSize + kChecksumSize || bytes.substr(0, kMagic.size()) != kMagic) {
        return refuse(Refusal::Damaged, "not a saved game");
    }
    const uint32_t payloadSize = readUint32At(bytes, 8);
    if (payloadSize != bytes.size() - kHeaderSize - kChecksumSize) {
        return refuse(Refusal::Damaged, "length does not match");
    }
    const std::string_view sealed = bytes.substr(0, bytes.size() - kChecksumSize);
    if (crc32Of(sealed) != readUint32At(bytes, sealed.size())) return refuse(Refusal::Damaged, "wrong checksum");
    const auto format = static_cast<int32_t>(readUint32At(bytes, 4));
    if (format != kSavedGameFormat && format != kFormatWithoutProof) {
        return refuse(Refusal::OtherFormat, "format " + std::to_string(format) + ", this build reads " +
                                                std::to_string(kSavedGameFormat));
    }
    const std::optional<SavedGame> game = parsePayload(sealed.substr(kHeaderSize), format);
    if (!game) return refuse(Refusal::Damaged, "fields do not fill the payload");
    if (game->catalogue != rules::catalogueIdentity(catalogue)) {
        return refuse(Refusal::OtherCatalogue, "made with another piece catalogue");
    }
    if (std::string problem = implausibility(*game, catalogue); !problem.empty()) {
        return refuse(Refusal::Damaged, std::move(problem));
    }
    return {.game = game, .refusal = Refusal::Damaged, .problem = {}};
}

}  // namespace progress
