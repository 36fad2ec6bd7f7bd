#pragma once
// Small static helpers shared by the game: the launch's random numbers.

#include <cstdint>

/// Static-only helpers around the launch generator, a PortableRandom seeded once per launch.
/// Each game deals from its own generator, seeded with a draw from this one (drawSeed); the
/// launch generator serves what is only presentation and the ids made on first use.
class Tools {
public:
    /// A uniform integer 0 … n − 1 from the launch generator; 0 when n ≤ 0.
    /// Computed as trunc(r / 2^31 × n) in single precision, a result of n folded to n − 1.
    static int32_t getRandomInt(int32_t n);

    /// A fresh seed for one game's own generator.
    static uint32_t drawSeed();

    /// Seeds the launch generator; the game does this once per launch.
    static void seedRandom(uint32_t seed);

    /// Seeds the launch generator from the wall clock (seconds); returns the seed used.
    static uint32_t seedRandomFromClock();
};
