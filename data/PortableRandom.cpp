#include "data/PortableRandom.h"

#include <cstddef>

namespace {
// srand() discards this many outputs (ten per table entry) before the first rand().
constexpr int32_t kWarmUpDraws = PortableRandom::kDegree * 10;
}  // namespace

PortableRandom::PortableRandom(uint32_t seed) {
    if (seed == 0) {
        seed = 1;
    }
    // The table is filled by the minimal standard generator 16807 · x mod (2^31 − 1), started
    // from the seed taken as a signed 32-bit word; Schrage's split keeps it in 32 bits.
    int32_t word = static_cast<int32_t>(seed);
    state_.table[0] = word;
    for (std::size_t i = 1; i < state_.table.size(); ++i) {
        const int32_t hi = word / 127773;
        const int32_t lo = word % 127773;
        word = 16807 * lo - 2836 * hi;
        if (word < 0) {
            word += 2147483647;
        }
        state_.table[i] = word;
    }
    state_.front = kSeparation;
    for (int32_t i = 0; i < kWarmUpDraws; ++i) {
        next();
    }
}

int32_t PortableRandom::next() {
    const uint32_t front = state_.front;
    const uint32_t rear = (front + kDegree - kSeparation) % kDegree;
    // Unsigned addition: the sum wraps modulo 2^32 exactly as the C library's does.
    const uint32_t sum = static_cast<uint32_t>(state_.table[front]) + static_cast<uint32_t>(state_.table[rear]);
    state_.table[front] = static_cast<int32_t>(sum);
    state_.front = (front + 1) % kDegree;
    // The lowest bit is the least random one and is dropped.
    return static_cast<int32_t>(sum >> 1);
}

int32_t PortableRandom::nextInt(int32_t n) {
    if (n <= 0) {
        return 0;
    }
    const float unit = static_cast<float>(next()) / 2147483648.0f;
    const float scaled = unit * static_cast<float>(n);
    // Rounding to float can make next() / 2^31 exactly 1, so the product may reach n.
    if (scaled >= static_cast<float>(n)) {
        return n - 1;
    }
    const auto value = static_cast<int32_t>(scaled);
    return value >= n ? n - 1 : value;
}

void PortableRandom::restore(const State& state) {
    state_ = state;
    state_.front %= kDegree;
}
