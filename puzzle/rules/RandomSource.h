#pragma once
// Where piece generation gets its random numbers: the C library (the game) or a seeded
// generator of our own (tests, replays, the autoplay player).

#include <cstdint>

namespace rules {

/// A source of uniform integers 0 … n − 1 (0 when n ≤ 0).
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual int32_t nextInt(int32_t n) = 0;
};

/// Draws through `Tools::getRandomInt`, the process-wide C library generator the game uses.
class LibcRandom final : public RandomSource {
public:
    int32_t nextInt(int32_t n) override;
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
