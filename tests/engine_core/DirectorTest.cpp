/*
 * Checks how the director changes scenes, runs frame hooks and maps pixels to design points. The
 * scene and hook tests start from the fixture's running scene and advance time with `steps`, since
 * a requested change waits for the next step. The resolution test uses no fixture and resets the
 * shared director itself, before each case and at the end.
 */
#include <gtest/gtest.h>

#include <string>

#include "DirectorFixture.h"

namespace engine::testing {
namespace {

using SceneChangeTest = DirectorTest;

TEST_F(SceneChangeTest, ReplaceTakesEffectAtTheNextStepAndReleasesTheOldScene) {
    std::string log;
    int destroyed = 0;
    RefPtr<Node> oldContent = makeRef<ProbeNode>(&destroyed, &log);
    oldContent->setName("old");
    scene->addChild(oldContent);
    // Leaves the scene as the content's sole owner, so `destroyed` rises exactly when the old
    // scene is released.
    oldContent = nullptr;
    Scene* oldScene = scene.get();
    scene = nullptr;  // the director alone holds the running scene now

    RefPtr<Scene> next = Scene::create();
    RefPtr<Node> newContent = makeRef<ProbeNode>(nullptr, &log);
    newContent->setName("new");
    next->addChild(newContent);
    Director::shared().replaceScene(next);

    EXPECT_EQ(Director::shared().runningScene(), oldScene);  // not yet
    EXPECT_EQ(destroyed, 0);
    // Drops what the setup logged, so the comparison below covers the exchange alone.
    log.clear();
    steps(1);
    EXPECT_EQ(Director::shared().runningScene(), next.get());
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(log, "-old+new");  // the old scene leaves before the new one enters
    Director::shared().reset();  // the probes log into this test's string
}

// The second request overwrites the first before any step, so `first` must not be left running.
TEST_F(SceneChangeTest, LastReplaceOfAFrameWins) {
    RefPtr<Scene> first = Scene::create();
    RefPtr<Scene> second = Scene::create();
    Director::shared().replaceScene(first);
    Director::shared().replaceScene(second);
    steps(1);
    EXPECT_EQ(Director::shared().runningScene(), second.get());
    EXPECT_FALSE(first->isRunning());
}

TEST_F(SceneChangeTest, StoppedFrameLoopRunsNothing) {
    int hookCalls = 0;
    // The hook stays registered while the loop is stopped: three steps add nothing, two after the
    // restart give 2, and the step after its removal leaves it at 2.
    const int id = Director::shared().addFrameHook([&](float) { ++hookCalls; });
    Director::shared().stopFrameLoop();
    steps(3);
    EXPECT_EQ(hookCalls, 0);
    Director::shared().startFrameLoop();
    steps(2);
    EXPECT_EQ(hookCalls, 2);
    Director::shared().removeFrameHook(id);
    steps(1);
    EXPECT_EQ(hookCalls, 2);
}

TEST(DesignResolutionTest, PoliciesGiveVisibleSizeAndPixelMapping) {
    struct Case {
        Size frame;
        Size design;
        ResolutionPolicy policy;
        Size visible;
        Vec2 pixel;        // top-left origin
        Vec2 designPoint;  // where that pixel lands
    };
    // A fixed side sets the scale and the other side follows from the frame. In the third case
    // 1080 / 720 = 1.5, so the visible height is 2340 / 1.5 = 1560, not the 1520 asked for. In the
    // fourth 2048 / 1280 = 1.6, so the width is 1536 / 1.6 = 960.
    const Case cases[] = {
        {{1080, 1920}, {720, 1280}, ResolutionPolicy::ExactFit, {720, 1280}, {540, 960}, {360, 640}},
        {{1080, 2400}, {720, 1600}, ResolutionPolicy::FixedWidth, {720, 1600}, {0, 2400}, {0, 0}},
        {{1080, 2340}, {720, 1520}, ResolutionPolicy::FixedWidth, {720, 1560}, {1080, 0}, {720, 1560}},
        {{1536, 2048}, {800, 1280}, ResolutionPolicy::FixedHeight, {960, 1280}, {768, 1024}, {480, 640}},
        {{720, 1280}, {360, 1280}, ResolutionPolicy::ExactFit, {360, 1280}, {720, 0}, {360, 1280}},
    };
    Director& director = Director::shared();
    for (const Case& c : cases) {
        director.reset();
        director.setFrameSize(c.frame);
        director.setDesignResolution(c.design.width, c.design.height, c.policy);
        const Size visible = director.visibleSize();
        EXPECT_NEAR(visible.width, c.visible.width, 1e-2) << c.frame.width << "x" << c.frame.height;
        EXPECT_NEAR(visible.height, c.visible.height, 1e-2) << c.frame.width << "x" << c.frame.height;
        const Vec2 point = director.pixelToDesign(c.pixel);
        EXPECT_NEAR(point.x, c.designPoint.x, 1e-2);
        EXPECT_NEAR(point.y, c.designPoint.y, 1e-2);
        // Maps the computed point back, so the two directions must be inverses of each other, y
        // flip included.
        const Vec2 pixel = director.designToPixelTransform().apply(point);
        EXPECT_NEAR(pixel.x, c.pixel.x, 1e-2);
        EXPECT_NEAR(pixel.y, c.pixel.y, 1e-2);
    }
    director.reset();
}

}  // namespace
}  // namespace engine::testing
