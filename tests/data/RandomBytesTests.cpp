// A bounded, seeded stand-in for the fuzz target that always runs: the golden records mutated
// (bytes flipped, cut, lengths forged, bytes appended) and plain random bytes.
#include <gtest/gtest.h>

#include <random>

#include "DataTestFixture.h"
#include "HexFixture.h"
#include "RecordReaderHarness.h"

namespace datatest {
namespace {

using RandomBytesTest = DataTest;

TEST_F(RandomBytesTest, ReadersHoldTheirInvariantsOnMutatedAndRandomInput) {
    engine::setMinimumLogLevel(engine::LogLevel::Warning);
    const std::string seeds[] = {
        joinFields(readHexFixture("engine_ui_rms_db.hex")),
        joinFields(readHexFixture("music_rms_db.hex")),
        "[0, [0, 2, 0, 0, 0, 1], [1, 1, 0, 0]]",
        R"({"A": {"id": 0, "kind": "gun", "clip": 6, "price": [0,0,0,0,0], "power": [1,2,3,4,5]}})",
    };
    // The fixed seed makes the engine give the same sequence on each run, so with the same
    // standard library the round number in a failure message is enough to reproduce its input.
    std::mt19937 random(20240103);
    // Yields 0 to n - 1. Zero is handled first because n - 1 would wrap to the largest size_t.
    auto below = [&random](size_t n) {
        return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(random);
    };
    for (int round = 0; round < 4000; ++round) {
        std::string input = seeds[below(std::size(seeds))];
        switch (below(5)) {
            case 0:
                for (size_t flips = below(8) + 1; flips > 0 && !input.empty(); --flips) {
                    input[below(input.size())] ^= static_cast<char>(1u << below(8));
                }
                break;
            case 1:
                // The + 1 makes the full length a possible result, so the cut ranges from nothing
                // left to nothing lost.
                input.resize(below(input.size() + 1));
                break;
            case 2:
                // Bytes 807 to 810 hold the name length in the music record; four equal bytes
                // forge it, 0xff giving 0xffffffff. Shorter inputs pass unchanged.
                if (input.size() >= 811) input.replace(807, 4, std::string(4, static_cast<char>(below(256))));
                break;
            case 3:
                input.append(below(64), static_cast<char>(below(256)));
                break;
            default:
                // Up to 2047 bytes, so an input can outrun the 1255-byte engine record.
                input.assign(below(2048), '\0');
                for (char& byte : input) byte = static_cast<char>(below(256));
        }
        ASSERT_TRUE(exerciseReaders(reinterpret_cast<const uint8_t*>(input.data()), input.size()))
            << "round " << round;
    }
    engine::setMinimumLogLevel(engine::LogLevel::Debug);
}

}  // namespace
}  // namespace datatest
