// Screen sizes to design resolution, fit policy, safe-area flags and offsets, both as the pure
// choice and as start-up leaves the engine and the player state.

#include <gtest/gtest.h>

#include "app/shell/AppShell.h"
#include "data/uiData.h"
#include "engine/core/Director.h"
#include "tests/flow/FlowFixture.h"

namespace {

using engine::ResolutionPolicy;

struct FitCase {
    int width, height;
    ScreenFit fit;
};

constexpr ScreenFit exact() {
    return {};
}
constexpr ScreenFit tall(int designHeight, int offY) {
    return {.designWidth = 720,
            .designHeight = designHeight,
            .policy = ResolutionPolicy::FixedWidth,
            .needUpUI = true,
            .offY = offY};
}
constexpr ScreenFit wide(int offX) {
    return {.designWidth = 800,
            .designHeight = 1280,
            .policy = ResolutionPolicy::FixedHeight,
            .needRightUI = true,
            .offX = offX};
}

const FitCase kCases[] = {
    {720, 1280, exact()},         // r = 177, the design itself
    {1080, 1920, exact()},        // r = 177
    {1440, 2560, exact()},        // r = 177
    {1080, 1925, tall(1520, 3)},  // r = 178: the first tall ratio, 3.33 points truncated
    {1080, 1930, tall(1520, 6)},  // 6.67 truncated, not rounded
    {1080, 2160, tall(1520, 160)}, {1080, 2340, tall(1520, 280)},  // r = 216
    {1080, 2390, tall(1520, 313)},  // r = 221: the last 1520 ratio, 313.3 truncated
    {1080, 2400, tall(1600, 320)},  // r = 222: the first 1600 ratio
    {1440, 3200, tall(1600, 320)},  // r = 222 at another density
    {1200, 2100, wide(11)},         // r = 175, 11.4 truncated
    {1200, 2123, wide(3)},          // r = 176: the last wide ratio, 3.5 truncated
    {1536, 2048, wide(240)},        // r = 133
    {2048, 1536, wide(986)},        // landscape: r = 75, 986.7 truncated
};

TEST(ScreenFit, ChoosesDesignPolicyFlagsAndOffsetsByRatio) {
    for (const FitCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const ScreenFit fit = AppShell::chooseScreenFit(c.width, c.height);
        EXPECT_EQ(fit.designWidth, c.fit.designWidth);
        EXPECT_EQ(fit.designHeight, c.fit.designHeight);
        EXPECT_EQ(fit.policy, c.fit.policy);
        EXPECT_EQ(fit.needUpUI, c.fit.needUpUI);
        EXPECT_EQ(fit.needRightUI, c.fit.needRightUI);
        EXPECT_EQ(fit.offX, c.fit.offX);
        EXPECT_EQ(fit.offY, c.fit.offY);
    }
}

TEST(ScreenFit, AnUnusableScreenKeepsTheDesignWithoutOffsets) {
    for (const auto& [w, h] : {std::pair{0, 1280}, {720, 0}, {-5, 100}})
        EXPECT_EQ(AppShell::chooseScreenFit(w, h), ScreenFit{}) << w << "x" << h;
}

TEST(ScreenFit, StartUpAppliesItToTheEngineAndThePlayerState) {
    for (const FitCase& c : {kCases[1], kCases[7], kCases[11]}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        FlowGame game({.screen = {static_cast<float>(c.width), static_cast<float>(c.height)}});
        // Leftovers of an earlier screen must not survive start-up.
        uiData::mobile_NeedUpUI = uiData::mobile_NeedRightUI = true;
        uiData::mobileOffX = uiData::mobileOffY = 77;
        game.launch();

        engine::Director& director = engine::Director::shared();
        EXPECT_EQ(uiData::mobile_Screen_Width, c.width);
        EXPECT_EQ(uiData::mobile_Screen_Height, c.height);
        EXPECT_EQ(director.designResolution().width, static_cast<float>(c.fit.designWidth));
        EXPECT_EQ(director.designResolution().height, static_cast<float>(c.fit.designHeight));
        EXPECT_EQ(director.resolutionPolicy(), c.fit.policy);
        EXPECT_EQ(uiData::mobile_NeedUpUI, c.fit.needUpUI);
        EXPECT_EQ(uiData::mobile_NeedRightUI, c.fit.needRightUI);
        EXPECT_EQ(uiData::mobileOffX, c.fit.offX);
        EXPECT_EQ(uiData::mobileOffY, c.fit.offY);
        EXPECT_FALSE(director.isStatsDisplayed());
        EXPECT_FLOAT_EQ(director.frameInterval(), 1.0f / 60.0f);
        // The canvas shown is the 720 x 1280 design plus exactly the offsets.
        EXPECT_NEAR(director.visibleSize().width, 720.0f + static_cast<float>(c.fit.offX), 1.0f);
        EXPECT_NEAR(director.visibleSize().height, 1280.0f + static_cast<float>(c.fit.offY), 1.0f);
    }
}

}  // namespace
