#include "puzzle/rules/RandomSource.h"

namespace rules {

uint64_t SeededRandom::nextBits() {
    state_ += 0x9E3779B97F4A7C15ull;
    uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int32_t SeededRandom::nextInt(int32_t n) {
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

}  // namespace rules
