#pragma once
// Where piece generation gets its random numbers: a game's own PortableRandom (the game,
// its replay on the server) or a splitmix generator (the rules-only driver and tests).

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

}  // namespace rules
