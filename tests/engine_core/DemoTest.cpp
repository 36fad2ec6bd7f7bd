#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/desktop/DemoScene.h"
#include "engine/headless/HeadlessHost.h"

namespace engine::testing {
namespace {

// The desktop demo, driven as a player would: tap the button, press back.
TEST(DemoSceneTest, ButtonDropsGemsAndBackKeyShowsANote) {
    Director::shared().reset();
    FileUtils::shared().setContentRoot(SL_CONTENT_DIR);
    std::unique_ptr<HeadlessHost> host = HeadlessHost::create({.screen = {270, 480}});
    ASSERT_TRUE(host);
    DemoApplication app;
    ASSERT_TRUE(app.launch());
    host->step(2);
    auto* scene = static_cast<DemoScene*>(Director::shared().runningScene());
    ASSERT_NE(scene, nullptr);

    auto nodesShown = [&] {
        int count = 0;
        scene->forEachVisibleInDrawingOrder([&](Node&) { ++count; });
        return count;
    };
    const int shownBefore = nodesShown();
    const Vec2 button = scene->buttonCentre();
    host->tap(button);
    host->tap(button + Vec2{0, 200});  // above the button: no gem
    host->touchDown(button);
    host->touchMove(button + Vec2{400, 0});
    host->touchUp(button + Vec2{400, 0});  // dragged off before release: no gem
    host->tap(button + Vec2{150, 40});     // near the corner, still inside
    EXPECT_EQ(scene->droppedCount(), 2);
    EXPECT_EQ(scene->counterLabel()->string(), "Gems dropped: 2");

    EXPECT_TRUE(scene->noteLabel()->string().empty());
    host->backKey();
    EXPECT_FALSE(scene->noteLabel()->string().empty());

    EXPECT_EQ(nodesShown(), shownBefore + 2);
    host->step(60 * 3);  // the dropped gems fade out and remove themselves
    EXPECT_EQ(nodesShown(), shownBefore);
    Director::shared().reset();
}

// Same inputs at the same steps give the same frame, bit for bit.
TEST(DemoSceneTest, HeadlessRunsAreDeterministic) {
    auto run = [] {
        Director::shared().reset();
        FileUtils::shared().setContentRoot(SL_CONTENT_DIR);
        std::unique_ptr<HeadlessHost> host = HeadlessHost::create({.screen = {270, 480}});
        DemoApplication app;
        EXPECT_TRUE(app.launch());
        host->step(20);
        auto* scene = static_cast<DemoScene*>(Director::shared().runningScene());
        host->tap(scene->buttonCentre());
        host->step(25);
        host->tap(scene->buttonCentre());
        host->step(7);
        std::vector<std::uint8_t> frame = host->renderer().readPixels();
        Director::shared().reset();
        return frame;
    };
    const std::vector<std::uint8_t> first = run();
    const std::vector<std::uint8_t> second = run();
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first == second);
}

}  // namespace
}  // namespace engine::testing
