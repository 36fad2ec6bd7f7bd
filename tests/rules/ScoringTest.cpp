// Line bonus, praise, the count step, counting up and the new-best rule.
#include <gtest/gtest.h>

#include <string>

#include "puzzle/rules/Scoring.h"

using namespace rules;

// The expected bonuses follow 5 * n * (n + 1): two lines give 5 * 2 * 3 = 30 and sixteen give 5 *
// 16 * 17 = 1360. Praise starts at two lines and stays at Excellent from four lines on.
TEST(Scoring, BonusAndPraiseForEveryLineCount) {
    struct Case {
        int32_t lines;
        int32_t bonus;
        Praise praise;
        const char* banner;
        const char* voice;
    };
    const Case cases[] = {
        {0, 0, Praise::None, nullptr, nullptr},
        {1, 10, Praise::None, nullptr, nullptr},
        {2, 30, Praise::Good, "res/Node_Add_Good.csb", "sound/rate_good.mp3"},
        {3, 60, Praise::Cool, "res/Node_Add_Cool.csb", "sound/rate_cool.mp3"},
        {4, 100, Praise::Excellent, "res/Node_Add_Excellend.csb", "sound/rate_excellent.mp3"},
        {5, 150, Praise::Excellent, "res/Node_Add_Excellend.csb", "sound/rate_excellent.mp3"},
        {6, 210, Praise::Excellent, "res/Node_Add_Excellend.csb", "sound/rate_excellent.mp3"},
        {16, 1360, Praise::Excellent, "res/Node_Add_Excellend.csb", "sound/rate_excellent.mp3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lineBonus(c.lines), c.bonus) << c.lines;
        const Praise praise = praiseFor(c.lines);
        EXPECT_EQ(praise, c.praise) << c.lines;
        // A null banner or voice is turned into an empty string first, because building a
        // std::string from null is undefined and comparing bare pointers would not compare the
        // text.
        EXPECT_EQ(praiseBanner(praise) ? std::string(praiseBanner(praise)) : "", c.banner ? c.banner : "");
        EXPECT_EQ(praiseVoice(praise) ? std::string(praiseVoice(praise)) : "", c.voice ? c.voice : "");
    }
}

TEST(Scoring, CountStepAndCountingUp) {
    struct StepCase {
        int32_t points;
        int32_t step;
    };
    // The expected steps fit points / 20 in whole numbers, but at least 1: 39 still gives 1, 40
    // gives 2 and 210 gives 10.
    for (const StepCase c : {StepCase{10, 1}, {30, 1}, {39, 1}, {40, 2}, {50, 2}, {60, 3}, {210, 10}}) {
        EXPECT_EQ(countStepAfterBonus(c.points), c.step) << c.points;
    }
    // Counting 0 → 34 with step 3 ends exactly on 34 and stays there.
    int32_t shown = 0;
    int32_t frames = 0;
    // The limit of 100 frames ends the loop even when the count never lands on 34.
    while (shown != 34 && frames < 100) {
        const int32_t next = countUp(shown, 34, 3);
        EXPECT_GT(next, shown);
        shown = next;
        ++frames;
    }
    EXPECT_EQ(shown, 34);
    // Eleven steps of 3 reach 33; the twelfth would give 36 and is cut to 34.
    EXPECT_EQ(frames, 12);
    EXPECT_EQ(countUp(34, 34, 3), 34);
    EXPECT_EQ(countUp(500, 0, 1), 0) << "after a restart the label shows 0 at once";
    // Only 47 is left to the target, while adding the step of 100 would pass the largest int32_t.
    EXPECT_EQ(countUp(2147483600, 2147483647, 100), 2147483647) << "no overflow near the top";
    // The three results fit x - 40 held between 60 and 660: 10 is lifted to 60, 670 is cut to 660,
    // and 320 passes unchanged.
    EXPECT_DOUBLE_EQ(scorePopupX(50), 60);
    EXPECT_DOUBLE_EQ(scorePopupX(710), 660);
    EXPECT_DOUBLE_EQ(scorePopupX(360), 320);
}

TEST(Scoring, NewBestOnlyWhenExceededAndBadgeOnce) {
    struct Case {
        int32_t score;
        int32_t bestBefore;
        bool raised;
        int32_t bestAfter;
    };
    const Case cases[] = {
        {120, 100, true, 120},
        {100, 100, false, 100},
        {40, 100, false, 100},  // crediting a bonus below the best never lowers it
        {0, 0, false, 0},
    };
    for (const Case& c : cases) {
        int32_t best = c.bestBefore;
        // The best is passed by reference and raised in place, so both the answer and the variable
        // are checked.
        EXPECT_EQ(raiseBest(c.score, best), c.raised) << c.score;
        EXPECT_EQ(best, c.bestAfter) << c.score;
    }

    // The badge keeps state between calls, so the order matters: 30 stays below 50, 55 passes it
    // for the first time, and 80 passes it again.
    NewBestBadge badge;
    int32_t best = 50;
    EXPECT_FALSE(badge.update(30, best));
    EXPECT_TRUE(badge.update(55, best)) << "first pass shows the badge";
    EXPECT_FALSE(badge.update(80, best)) << "second pass: best rises, badge stays";
    EXPECT_EQ(best, 80);
}
