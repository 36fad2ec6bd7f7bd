// Opaque ids stay what they were: the game's players keep theirs for as long as the key stays.
// Expected values from `printf '4:1001device-123' | openssl dgst -sha256 -hmac KEY`, first 32 digits.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "server/OpaqueId.h"

namespace lbserver {
namespace {

TEST(OpaqueId, IsTheFirstHalfOfTheKeyedHashOfTheLengthPrefixedAppAndDevice) {
    EXPECT_EQ(OpaqueId("test-only-opaque-id-key").of("1001", "device-123"), "cc7f03621d1209b8cf45f32bf937edbc");
    EXPECT_EQ(OpaqueId("another key").of("4", "2"), "d88f84ff3819c9464acf9f566fb0e8d5");
}

TEST(OpaqueId, GivesTheSameIdsFromManyThreadsAtOnce) {
    const OpaqueId ids("test-only-opaque-id-key");
    std::vector<std::thread> threads;
    std::vector<int> wrong(8, 0);
    for (size_t t = 0; t < wrong.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) wrong[t] += ids.of("1001", "device-123") != "cc7f03621d1209b8cf45f32bf937edbc";
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int count : wrong) EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace lbserver
