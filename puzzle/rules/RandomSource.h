#pragma once
// Where piece generation gets its random numbers: a game's own PortableRandom (the game,
// its replay on the server, the rules-only driver replaying the game) or a splitmix generator
// (the rules-only driver and tests).

#include <cstdint>

#include "data/PortableRandom.h"

namespace rules {

/// A source of uniform integers 0 … n − 1 (0 when n ≤ 0).
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual int32_t nextInt(int32_t n) = 0;
};

/// Draws from a game's PortableRandom, which it borrows (it must outlive this source).
class PortableSource final : public RandomSource {
public:
    explicit PortableSource(PortableRandom& random) : random_(random) {}
    int32_t nextInt(int32_t n) override { return random_.nextInt(n); }

private:
    PortableRandom& random_;
};

/// Draws from a PortableRandom of its own, seeded as the game seeds the one it deals from.
class OwnPortableSource final : public RandomSource {
public:
    explicit OwnPortableSource(uint32_t seed) : random_(seed) {}
    int32_t nextInt(int32_t n) override { return random_.nextInt(n); }

private:
    PortableRandom random_;
};

/// A self-contained generator (splitmix64): the same seed gives the same sequence on every
/// platform, independent of the C library and of anything else that calls rand().
class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(uint64_t seed) : state_(seed) {}
    int32_t nextInt(int32_t n) override;
    uint64_t nextBits();

private:
    uint64_t state_;
};

// Inline: dealing a set draws a few dozen numbers, and the generation code calls these
// directly when it knows the source (see Generation.cpp).
inline uint64_t SeededRandom::nextBits() {
    state_ += 0x9E3779B97F4A7C15ull;
    uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

inline int32_t SeededRandom::nextInt(int32_t n) {
    if (n <= 0) {
        return 0;
    }
    // Multiply-shift with rejection of the short end keeps every value exactly equally likely.
    // The threshold is below n, so a low part of at least n passes without the division.
    const auto range = static_cast<uint64_t>(n);
    for (;;) {
        const uint64_t product = (nextBits() >> 32) * range;
        const uint64_t low = product & 0xFFFFFFFFull;
        if (low >= range || low >= (uint64_t{1} << 32) % range) {
            return static_cast<int32_t>(product >> 32);
        }
    }
}

/// Draws 0 … n − 1 until one is accepted, at most `limit` times: the accepted draw, or −1 when
/// none was.
template <typename Source, typename Accept>
int32_t drawUntil(Source& random, int32_t n, int32_t limit, Accept accept) {
    for (int32_t attempt = 0; attempt < limit; ++attempt) {
        if (const int32_t k = random.nextInt(n); accept(k)) {
            return k;
        }
    }
    return -1;
}

/// The same draws from a splitmix generator whose state stays in a register meanwhile: through
/// the reference it would be stored and loaded again at every draw, and each draw would wait
/// for the last one's store.
template <typename Accept>
int32_t drawUntil(SeededRandom& random, int32_t n, int32_t limit, Accept accept) {
    // nextInt gives 0 for such a range without drawing; said once, the loop's draws need not ask.
    if (n <= 0) {
        return limit > 0 && accept(0) ? 0 : -1;
    }
    SeededRandom local = random;
    const int32_t k = drawUntil<SeededRandom, Accept>(local, n, limit, accept);
    random = local;
    return k;
}

}  // namespace rules
