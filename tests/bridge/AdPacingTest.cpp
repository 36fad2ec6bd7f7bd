// Full-screen ad pacing: sequences of ad and life-cycle events at clock marks, and whether
// each return from the background may show the home ad.
#include <gtest/gtest.h>

#include <vector>

#include "app/ADsControl.h"

namespace {

// The first two stand for the ad's own start and end marks, the last two for the app leaving and
// returning.
enum class Event { AdShown, AdClosed, Background, Foreground };

// Times are absolute marks, not gaps, so they must rise within a case.
struct Step {
    Event event;
    double at;                     // clock mark, seconds
    bool expectAdAllowed = false;  // for Foreground steps
};

struct PacingCase {
    const char* label;
    std::vector<Step> steps;
};

// Drives the ADsControl singleton with a clock that returns now_, so hours of pacing take no real
// time.
class AdPacing : public ::testing::Test {
protected:
    void SetUp() override {
        ads_ = ADsControl::getInstance();
        ads_->setClock([this] { return now_; });
        // Writes the marks directly, so nothing from an earlier case or test can affect the next
        // decision.
        ads_->adTime = 0;
        ads_->adShowing = false;
        ads_->wentBackground = false;
    }
    void TearDown() override { ads_->setClock({}); }

    ADsControl* ads_ = nullptr;
    double now_ = 0;
};

TEST_F(AdPacing, HomeAdOnlyAfterAPacedStayAwayThatNoAdCaused) {
    using enum Event;
    // The limit is strict: leaving at 1000 and returning at 1008 is refused, while 1008.25 is
    // allowed. However long the absence, an ad still marked as showing blocks the home ad.
    const std::vector<PacingCase> cases = {
        {"the ad itself took the screen",
         {{AdShown, 1000}, {Background, 1000.5}, {Foreground, 1060.5, false}}},
        {"away 10 s without an ad", {{Background, 1000}, {Foreground, 1010, true}}},
        {"away exactly the interval", {{Background, 1000}, {Foreground, 1008, false}}},
        {"away just over the interval", {{Background, 1000}, {Foreground, 1008.25, true}}},
        {"ad closed long before leaving",
         {{AdShown, 1000}, {AdClosed, 1005}, {Background, 2000}, {Foreground, 2060, true}}},
        {"ad still marked as showing", {{AdShown, 1000}, {Background, 1001.5}, {Foreground, 1100, false}}},
        {"return without leaving", {{Foreground, 1000, false}}},
        {"marks cleared by the decision",
         {{Background, 1000}, {Foreground, 1020, true}, {Foreground, 1040, false}}},
        {"second trip after an ad trip",
         {{AdShown, 1000},
          {Background, 1000.2},
          {Foreground, 1050, false},
          {AdClosed, 1051},
          {Background, 2000},
          {Foreground, 2015, true}}},
        {"leaving soon after an ad closed is an ordinary departure",
         {{AdShown, 1000}, {AdClosed, 1030}, {Background, 1030.5}, {Foreground, 1045, true}}},
    };
    for (const PacingCase& c : cases) {
        // The framework runs SetUp once per test, not per case, so it is repeated here to clear
        // the marks.
        SetUp();
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            // The clock moves first, because the calls below read it for their marks.
            now_ = step.at;
            switch (step.event) {
                case AdShown:
                    ads_->setShowAdTime();
                    break;
                case AdClosed:
                    ads_->setCloseAdTime();
                    break;
                case Background:
                    ads_->enterBackgroundSetFlag();
                    break;
                case Foreground:
                    // Asking is not a plain query: the answer clears the marks, so each step may
                    // ask only once.
                    EXPECT_EQ(ads_->enterForegroundCanShowAd(), step.expectAdAllowed)
                        << c.label << ", step " << i;
                    break;
            }
        }
    }
}

TEST_F(AdPacing, MarksFollowTheEvents) {
    now_ = 500;
    ads_->setShowAdTime();
    EXPECT_EQ(ads_->adTime, 500);
    EXPECT_TRUE(ads_->adShowing);
    // Only 0.9 s after the ad's start, so the departure counts as caused by the ad.
    now_ = 500.9;
    ads_->enterBackgroundSetFlag();
    EXPECT_EQ(ads_->adTime, 500) << "leaving within 1 s keeps the ad's start";
    EXPECT_TRUE(ads_->wentBackground);
    ads_->setCloseAdTime();
    EXPECT_EQ(ads_->adTime, 0);
    EXPECT_FALSE(ads_->adShowing);
    now_ = 700;
    // With no ad marked, the time of leaving itself is stored, and the next return is measured
    // from 700.
    ads_->enterBackgroundSetFlag();
    EXPECT_EQ(ads_->adTime, 700);
}

// Needs the real clock, so the tests above must have removed theirs. A value in milliseconds would
// exceed the upper bound.
TEST(AdClock, WallClockIsSecondsSinceTheEpoch) {
    const double now = ADsControl::getInstance()->getCurrentTime();
    EXPECT_GT(now, 1.6e9);
    EXPECT_LT(now, 1e10);
}

}  // namespace
