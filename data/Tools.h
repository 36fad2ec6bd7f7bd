#pragma once
// Small static helpers shared by the game: the C library's random numbers.

#include <cstdint>

/// Static-only helpers.
class Tools {
public:
    /// A uniform integer 0 … n − 1 drawn from the C library's rand(); 0 when n ≤ 0.
    /// Computed as trunc(r / (RAND_MAX + 1) × n) in single precision, a result of n folded to n − 1.
    static int32_t getRandomInt(int32_t n);

    /// Seeds the C library's generator; the game does this once per launch.
    static void seedRandom(uint32_t seed);

    /// Seeds the C library's generator from the wall clock (seconds); returns the seed used.
    static uint32_t seedRandomFromClock();
};
