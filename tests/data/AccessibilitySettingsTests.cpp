// The accessibility settings' own record: round trip, and a missing or damaged file giving the
// defaults without touching the game's records.

#include <gtest/gtest.h>

#include "DataTestFixture.h"
#include "data/AccessibilitySettings.h"
#include "data/RecordStore.h"

namespace datatest {
namespace {

using std::string_literals::operator""s;

class AccessibilityRecord : public DataTest {
protected:
    std::filesystem::path recordFile() const { return writableFile("accessibility_rms_db"); }
};

TEST_F(AccessibilityRecord, EverySettingRoundTrips) {
    EXPECT_EQ(AccessibilitySettings::load(), AccessibilitySettings{}) << "no file: the game as designed";
    for (bool symbols : {false, true}) {
        for (bool motion : {false, true}) {
            const AccessibilitySettings settings{.colourSymbols = symbols, .reducedMotion = motion};
            ASSERT_TRUE(settings.save());
            // The size is the same for all four combinations, so a setting that is off is still
            // written as a byte and not left out.
            EXPECT_EQ(readFile(recordFile()).size(), 6u);
            EXPECT_EQ(AccessibilitySettings::load(), settings);
        }
    }
    // Saving these settings must not create the game's other record files as a side effect.
    EXPECT_FALSE(std::filesystem::exists(writableFile("engine_ui_rms_db")));
    EXPECT_FALSE(std::filesystem::exists(writableFile("music_rms_db")));
}

TEST_F(AccessibilityRecord, ADamagedFileGivesTheDefaultsAndOneLogLine) {
    const std::string good = AccessibilitySettings{.colourSymbols = true, .reducedMotion = true}.encode();
    // The layout is a four-byte version, low byte first, then one byte per setting. The s suffix
    // matters: without it the literal would end at its first zero byte and compare as a single
    // byte.
    ASSERT_EQ(good, "\x01\x00\x00\x00\x01\x01"s);
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases = {
        {"empty", ""},
        {"wrong version", "\x02\x00\x00\x00\x01\x01"s},
        {"a setting byte out of range", "\x01\x00\x00\x00\x01\x07"s},
        {"trailing bytes", good + "x"},
    };
    // Cuts of 1 to 5 bytes cover each partial length; length 0 is the "empty" row above.
    for (std::size_t cut = 1; cut < good.size(); ++cut) cases.push_back({"cut short", good.substr(0, cut)});
    for (const Case& c : cases) {
        writeFile(recordFile(), c.bytes);
        // Cleared for each row, since the check below demands exactly one line: damage must be
        // reported, and reported once.
        logLines_.clear();
        EXPECT_EQ(AccessibilitySettings::load(), AccessibilitySettings{}) << c.what;
        EXPECT_EQ(logLines_.size(), 1u) << c.what;
    }
}

}  // namespace
}  // namespace datatest
