#include "data/Tools.h"

#include <cstdlib>
#include <ctime>

int32_t Tools::getRandomInt(int32_t n) {
    if (n <= 0) {
        return 0;
    }
    // RAND_MAX + 1 is 2^31 with glibc, so the values are those of the original formula there;
    // with a smaller RAND_MAX the range still covers 0 … n − 1.
    const auto divisor = static_cast<float>(static_cast<double>(RAND_MAX) + 1.0);
    const float unit = static_cast<float>(std::rand()) / divisor;
    const float scaled = unit * static_cast<float>(n);
    // Rounding to float can make r / divisor exactly 1, so the product may reach n.
    if (scaled >= static_cast<float>(n)) {
        return n - 1;
    }
    const auto value = static_cast<int32_t>(scaled);
    return value >= n ? n - 1 : value;
}

void Tools::seedRandom(uint32_t seed) {
    std::srand(seed);
}

uint32_t Tools::seedRandomFromClock() {
    const auto seed = static_cast<uint32_t>(std::time(nullptr));
    seedRandom(seed);
    return seed;
}
