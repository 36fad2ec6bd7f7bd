// The portable generator against the C library it stands in for, and its saved state.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include "data/PortableRandom.h"
#include "data/Tools.h"

namespace {

// Seeds near every edge of the seeding arithmetic: 0 (taken as 1), small ones, the signed
// boundary and the largest.
std::vector<uint32_t> seedsToCompare() {
    std::vector<uint32_t> seeds{0u, 1u, 2u, 127773u, 127774u, 2147483646u, 2147483647u,
                                2147483648u, 2147483649u, 4294967294u, 4294967295u};
    for (uint32_t s = 3; s < 200; ++s) seeds.push_back(s);
    // The products stay below 2^32, so nothing wraps: the seeds climb evenly from 21475810 at s =
    // 1 to 4273492744 at s = 199, covering both halves of the unsigned range.
    for (uint32_t s = 1; s < 200; ++s) seeds.push_back(s * 21474833u + 977u);
    return seeds;
}

}  // namespace

TEST(PortableRandom, GivesTheCLibraryValuesForEverySeed) {
    if (RAND_MAX != INT_MAX) GTEST_SKIP() << "this C library's rand() is not the one the game matches";
    for (uint32_t seed : seedsToCompare()) {
        // std::srand resets state shared by the whole process, so both generators must be seeded
        // again for each seed before their draws can be compared in step.
        std::srand(seed);
        PortableRandom random(seed);
        for (int i = 0; i < 5000; ++i) {
            ASSERT_EQ(random.next(), std::rand()) << "seed " << seed << ", draw " << i;
        }
    }
}

TEST(PortableRandom, NextIntIsTheGameFormulaOverTheCLibrary) {
    if (RAND_MAX != INT_MAX) GTEST_SKIP() << "this C library's rand() is not the one the game matches";
    for (int32_t n : {1, 3, 6, 16, 34, 100, 1000, 1 << 24, INT32_MAX}) {
        std::srand(static_cast<unsigned>(n));
        PortableRandom random(static_cast<uint32_t>(n));
        for (int i = 0; i < 3000; ++i) {
            const float scaled = static_cast<float>(std::rand()) / 2147483648.0f * static_cast<float>(n);
            // The top draws round up as floats: with n = 6, 2147483647 becomes 2147483648.0f,
            // scaled is 6.0, and the clamp gives 5. For INT32_MAX it also avoids a cast that would
            // overflow.
            const int32_t expected = scaled >= static_cast<float>(n) ? n - 1 : static_cast<int32_t>(scaled);
            // Exactly one draw per call is expected here; using more or fewer would put every
            // later comparison out of step with std::rand().
            const int32_t value = random.nextInt(n);
            ASSERT_EQ(value, expected) << "n " << n << ", draw " << i;
            ASSERT_GE(value, 0);
            ASSERT_LT(value, n);
        }
    }
    PortableRandom random(5);
    EXPECT_EQ(random.nextInt(0), 0);
    EXPECT_EQ(random.nextInt(-3), 0);
}

TEST(PortableRandom, RestoredStateContinuesTheSameSequence) {
    PortableRandom original(20260101u);
    for (int i = 0; i < 77; ++i) original.next();
    const PortableRandom::State saved = original.state();

    // A different seed makes sure that equality after restore() comes from the saved state.
    PortableRandom resumed(1);
    EXPECT_NE(resumed, original);
    resumed.restore(saved);
    EXPECT_EQ(resumed, original);
    EXPECT_EQ(resumed.state(), saved);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(resumed.next(), original.next()) << i;

    // A front index out of range (a damaged save) stays inside the table.
    PortableRandom::State damaged = saved;
    damaged.front = 1000;
    resumed.restore(damaged);
    EXPECT_LT(resumed.state().front, static_cast<uint32_t>(PortableRandom::kDegree));
    resumed.next();
}

TEST(PortableRandom, LaunchGeneratorHandsOutTheSequenceOfItsSeed) {
    Tools::seedRandom(99);
    PortableRandom expected(99);
    EXPECT_EQ(Tools::drawSeed(), static_cast<uint32_t>(expected.next()));
    // This has to follow drawSeed(), which used up the first value; the expected number is built
    // from the second.
    EXPECT_EQ(Tools::getRandomInt(100), expected.nextInt(100));
}
