/*
 * One function-local generator, built on first use with seed 1, serves all draws here, so without
 * a seeding call the launch starts from that fixed seed.
 */
#include "data/Tools.h"

#include <ctime>

#include "data/PortableRandom.h"

namespace {
PortableRandom& launchRandom() {
    static PortableRandom random(1);
    return random;
}
}  // namespace

int32_t Tools::getRandomInt(int32_t n) {
    return launchRandom().nextInt(n);
}

uint32_t Tools::drawSeed() {
    return static_cast<uint32_t>(launchRandom().next());
}

void Tools::seedRandom(uint32_t seed) {
    launchRandom() = PortableRandom(seed);
}

uint32_t Tools::seedRandomFromClock() {
    const auto seed = static_cast<uint32_t>(std::time(nullptr));
    seedRandom(seed);
    return seed;
}
