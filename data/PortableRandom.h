#pragma once
// The game's random numbers, the same on every platform: the additive-feedback generator
// behind glibc's rand() (the values the game has always dealt on the desktop), as a value
// whose whole state can be saved and restored.

#include <array>
#include <cstdint>

/// After PortableRandom(seed), next() returns exactly what glibc's rand() returns after
/// srand(seed). A plain value: copy it to fork the sequence, compare it to test for the same
/// position in the same sequence.
class PortableRandom {
public:
    /// Length of the feedback table; the generator adds the entry kSeparation places ahead.
    static constexpr int32_t kDegree = 31;
    static constexpr int32_t kSeparation = 3;

    /// The whole state, fixed-size integers only, stable for saved games: `table` is the
    /// feedback table, `front` the position the next output is added into (0 … kDegree − 1);
    /// the other tap is kSeparation places behind it, circularly.
    struct State {
        std::array<int32_t, kDegree> table{};
        uint32_t front = 0;
        bool operator==(const State&) const = default;
    };

    /// Seeds as srand(seed) does (a seed of 0 acts as 1).
    explicit PortableRandom(uint32_t seed);

    /// The next value 0 … 2^31 − 1, as rand().
    int32_t next();

    /// A uniform integer 0 … n − 1 (0 when n ≤ 0): trunc(next() / 2^31 × n) in single
    /// precision, a result of n folded to n − 1.
    int32_t nextInt(int32_t n);

    State state() const { return state_; }
    /// Continues from a saved state; a `front` out of range is taken modulo kDegree.
    void restore(const State& state);

    bool operator==(const PortableRandom&) const = default;

private:
    State state_;
};
