/*
 * Packs a finished game into a compact byte string and URL-safe text, and reads both back
 * strictly. `encode` appends the fields through a `Writer`, and `decode` takes them from a
 * `Reader` in the same order, so a change to one must be mirrored in the other. `toText` and
 * `fromText` wrap those bytes in base64 without padding. Any malformed field makes the whole
 * decode return nothing, never a partial proof. Two hashes stand apart from this path: one of a
 * player id, one of a shape catalogue.
 */
#include "puzzle/rules/GameProof.h"

#include <algorithm>

namespace rules {
namespace {

constexpr uint8_t kProofVersion = 1;
constexpr char kBase64Url[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
// A varint of a 32-bit value takes at most five bytes.
constexpr int kMaxVarintBytes = 5;

class Writer {
public:
    void byte(uint8_t value) { bytes_.push_back(value); }
    // Lowest byte first whatever the host's byte order: 0x0102 with width 4 becomes 02 01 00 00.
    void fixed(uint64_t value, int width) {
        for (int i = 0; i < width; ++i) byte(static_cast<uint8_t>(value >> (8 * i)));
    }
    // Seven bits per byte, lowest group first, with the top bit set while more follow: 300 becomes
    // 0xAC 0x02.
    void varint(uint32_t value) {
        while (value >= 0x80) {
            byte(static_cast<uint8_t>(value | 0x80));
            value >>= 7;
        }
        byte(static_cast<uint8_t>(value));
    }
    // Zigzag keeps small negative numbers short: remote configuration may hold anything.
    void signedVarint(int32_t value) {
        // Shifting as unsigned keeps large values from overflowing. For example, -3 becomes 5 and
        // 3 becomes 6, one byte each.
        const auto bits = static_cast<uint32_t>(value);
        varint((bits << 1) ^ (value < 0 ? 0xFFFFFFFFu : 0u));
    }
    std::vector<uint8_t> take() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
};

// A cursor over bytes it does not own, so the span must outlive it. Reads past the end return
// nothing, but a failed varint may already have consumed bytes, so callers give up at the first
// failure instead of retrying.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    bool done() const { return at_ == bytes_.size(); }
    std::size_t left() const { return bytes_.size() - at_; }

    std::optional<uint8_t> byte() {
        if (done()) return std::nullopt;
        return bytes_[at_++];
    }
    std::optional<uint64_t> fixed(int width) {
        if (left() < static_cast<std::size_t>(width)) return std::nullopt;
        uint64_t value = 0;
        for (int i = 0; i < width; ++i) value |= uint64_t{bytes_[at_++]} << (8 * i);
        return value;
    }
    std::optional<uint32_t> varint() {
        // Five groups of seven bits make 35, so the sum is kept in 64 bits and the range check
        // below can see an excess over 32.
        uint64_t value = 0;
        for (int i = 0; i < kMaxVarintBytes; ++i) {
            const std::optional<uint8_t> b = byte();
            if (!b) return std::nullopt;
            value |= uint64_t{*b & 0x7Fu} << (7 * i);
            if ((*b & 0x80u) == 0) {
                // One encoding per value: no padded zeros, nothing past 32 bits.
                if ((i > 0 && *b == 0) || value > UINT32_MAX) return std::nullopt;
                return static_cast<uint32_t>(value);
            }
        }
        // The fifth byte still announced another one, which no 32-bit value needs.
        return std::nullopt;
    }
    std::optional<int32_t> signedVarint() {
        const std::optional<uint32_t> bits = varint();
        if (!bits) return std::nullopt;
        // Undoes the zigzag: for 5, the half is 2 and the low bit gives an all-ones mask, so the
        // result is -3.
        return static_cast<int32_t>((*bits >> 1) ^ (0u - (*bits & 1u)));
    }
    // A count of items of at least `itemBytes` each cannot exceed what is left.
    std::optional<uint32_t> count(std::size_t itemBytes) {
        const std::optional<uint32_t> n = varint();
        if (!n || *n > left() / itemBytes) return std::nullopt;
        return n;
    }

private:
    std::span<const uint8_t> bytes_;
    std::size_t at_ = 0;
};

std::optional<EasyInputs> readEasy(Reader& in) {
    EasyInputs easy;
    // The list must name the fields in the order `encode` writes them, since the bytes carry no
    // field names.
    for (int32_t* field : {&easy.fdStart, &easy.fdStep, &easy.fdEnd, &easy.fdRevive_bonus, &easy.dayWinCount}) {
        const std::optional<int32_t> value = in.signedVarint();
        if (!value) return std::nullopt;
        *field = *value;
    }
    return easy;
}

}  // namespace

std::vector<uint8_t> GameProof::encode() const {
    Writer out;
    out.byte(kProofVersion);
    out.fixed(seed, 4);
    out.fixed(catalogueId, 8);
    for (int32_t field : {easy.fdStart, easy.fdStep, easy.fdEnd, easy.fdRevive_bonus, easy.dayWinCount}) {
        out.signedVarint(field);
    }
    out.byte(static_cast<uint8_t>(revive));
    out.signedVarint(scoreAtRevive);
    out.varint(static_cast<uint32_t>(deals.size()));
    for (const ProofDeal& deal : deals) {
        // The score sits above the easy flag; a score is never negative in a real game.
        out.varint((static_cast<uint32_t>(deal.score) << 1) | (deal.easy ? 1u : 0u));
    }
    out.varint(static_cast<uint32_t>(drops.size()));
    for (const Move& drop : drops) {
        out.byte(static_cast<uint8_t>(drop.encode()));
    }
    return out.take();
}

std::optional<GameProof> GameProof::decode(std::span<const uint8_t> bytes) {
    if (bytes.size() > kMaxProofBytes) return std::nullopt;
    Reader in(bytes);
    GameProof proof;
    const std::optional<uint8_t> version = in.byte();
    if (!version || *version != kProofVersion) return std::nullopt;
    const std::optional<uint64_t> seed = in.fixed(4);
    const std::optional<uint64_t> catalogue = in.fixed(8);
    if (!seed || !catalogue) return std::nullopt;
    proof.seed = static_cast<uint32_t>(*seed);
    proof.catalogueId = *catalogue;
    const std::optional<EasyInputs> easy = readEasy(in);
    if (!easy) return std::nullopt;
    proof.easy = *easy;
    const std::optional<uint8_t> revive = in.byte();
    const std::optional<int32_t> scoreAtRevive = in.signedVarint();
    // The byte is checked before the cast, so `revive` only ever holds a declared choice.
    if (!revive || *revive > static_cast<uint8_t>(ReviveChoice::Accepted) || !scoreAtRevive) return std::nullopt;
    proof.revive = static_cast<ReviveChoice>(*revive);
    proof.scoreAtRevive = *scoreAtRevive;
    const std::optional<uint32_t> dealCount = in.count(1);
    if (!dealCount) return std::nullopt;
    // `count` has already limited the number to the bytes left, so a short input cannot ask for a
    // huge reservation.
    proof.deals.reserve(*dealCount);
    for (uint32_t i = 0; i < *dealCount; ++i) {
        const std::optional<uint32_t> deal = in.varint();
        if (!deal) return std::nullopt;
        // The low bit is the easy flag and the rest the score: 241 gives score 120 with easy set.
        proof.deals.push_back({static_cast<int32_t>(*deal >> 1), (*deal & 1u) != 0});
    }
    const std::optional<uint32_t> dropCount = in.count(1);
    if (!dropCount) return std::nullopt;
    proof.drops.reserve(*dropCount);
    for (uint32_t i = 0; i < *dropCount; ++i) {
        const std::optional<uint8_t> value = in.byte();
        // A missing byte and a byte that `Move::decode` refuses both end the decode.
        const std::optional<Move> drop = value ? Move::decode(*value) : std::nullopt;
        if (!drop) return std::nullopt;
        proof.drops.push_back(*drop);
    }
    // Leftover bytes are refused, so a proof with anything appended does not decode.
    if (!in.done()) return std::nullopt;
    return proof;
}

std::string GameProof::toText() const {
    const std::vector<uint8_t> bytes = encode();
    std::string text;
    // Rounds 4/3 of the size up: 4 bytes need 6 characters, four for the first three bytes and two
    // for the last.
    text.reserve((bytes.size() * 4 + 2) / 3);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        // The bytes fill a 24-bit group from the top, and n bytes give n + 1 characters. Unfilled
        // low bits stay zero, which `fromText` insists on.
        uint32_t group = uint32_t{bytes[i]} << 16;
        if (n > 1) group |= uint32_t{bytes[i + 1]} << 8;
        if (n > 2) group |= bytes[i + 2];
        for (std::size_t k = 0; k <= n; ++k) text.push_back(kBase64Url[(group >> (18 - 6 * k)) & 63u]);
    }
    return text;
}

std::optional<GameProof> GameProof::fromText(std::string_view text) {
    // A single character left over carries no whole byte.
    if (text.size() > kMaxProofTextBytes || text.size() % 4 == 1) return std::nullopt;
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() * 3 / 4);
    uint32_t group = 0;
    int bits = 0;
    for (const char c : text) {
        // The search covers 64 characters and so leaves out the literal's terminating null; a null
        // in the text is refused like any other foreign character.
        const char* at = std::char_traits<char>::find(kBase64Url, 64, c);
        if (at == nullptr) return std::nullopt;
        group = (group << 6) | static_cast<uint32_t>(at - kBase64Url);
        bits += 6;
        // Each character adds six bits and a byte leaves as soon as eight are held. The mask keeps
        // just the unused bits: after two characters one byte is out and four bits remain.
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<uint8_t>(group >> bits));
            group &= (1u << bits) - 1;
        }
    }
    // The bits past the last byte must be zero: one text for each proof.
    if (group != 0) return std::nullopt;
    return decode(bytes);
}

// The 32-bit FNV-1a hash of the id's bytes. The cast to `uint8_t` gives the same key whether plain
// `char` is signed or not.
uint32_t playerSeedKey(std::string_view playerId) {
    uint32_t hash = 0x811C9DC5u;
    for (const char c : playerId) {
        hash ^= static_cast<uint8_t>(c);
        hash *= 0x01000193u;
    }
    return hash;
}

uint64_t catalogueIdentity(const ShapeCatalogue& catalogue) {
    uint64_t hash = 0xCBF29CE484222325ull;
    // Feeds a value as four bytes, lowest first, so the identity does not depend on the host's
    // byte order.
    const auto mix = [&hash](int32_t value) {
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= static_cast<uint64_t>((static_cast<uint32_t>(value) >> shift) & 0xFFu);
            hash *= 0x100000001B3ull;
        }
    };
    mix(static_cast<int32_t>(catalogue.size()));
    for (const Shape& shape : catalogue) {
        // Each shape's size goes in ahead of its cells, so two one-cell shapes and one two-cell
        // shape feed different bytes. The order of shapes and of their cells counts too.
        mix(static_cast<int32_t>(shape.size()));
        for (const RowColData& cell : shape) {
            mix(cell.row);
            mix(cell.col);
        }
    }
    return hash;
}

}  // namespace rules
