/*
 * Moves time forward by hand in small steps and checks when scheduled callbacks run. Three tests
 * own a Scheduler and call update() on it; the last goes through a node in the fixture's scene,
 * advanced by steps(). In the Scheduler tests the address of a local variable stands for the
 * owner. Callbacks record into locals captured by reference, so those must outlive the last step
 * that can fire them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DirectorFixture.h"

namespace engine::testing {
namespace {

using NodeSchedulingTest = DirectorTest;

TEST(SchedulerTest, TimersFireOnTheStepTheirTimeIsReached) {
    struct Case {
        float interval;
        unsigned times;
        float delay;
        std::vector<int> firingSteps;  // 1-based step numbers within 20 steps of 1/60 s
    };
    const Case cases[] = {
        {0, 1, 0.1f, {6}},           // once after 0.1 s
        {0.05f, 3, 0, {3, 6, 9}},    // every 0.05 s, three times
        {0.05f, 2, 0.2f, {12, 15}},  // first after the delay
        {0, Scheduler::kForever, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
        {0.1f, 1, 0, {6}},
    };
    for (const Case& c : cases) {
        Scheduler scheduler;
        std::vector<int> fired;
        // Lives outside the loop because the callback reads it by reference when it fires.
        int stepNumber = 0;
        const int owner = 0;
        scheduler.schedule(
            &owner, "t", [&](float) { fired.push_back(stepNumber); }, c.interval, c.times, c.delay);
        for (stepNumber = 1; stepNumber <= 20; ++stepNumber) scheduler.update(1.0f / 60.0f);
        EXPECT_EQ(fired, c.firingSteps) << "interval " << c.interval << " delay " << c.delay;
    }
}

TEST(SchedulerTest, UpdatesRunByPriorityThenArrivalAndMayCancelEachOther) {
    Scheduler scheduler;
    std::string order;
    // Four variables of equal value: only their addresses tell the owners apart.
    const int a = 0, b = 0, c = 0, d = 0;
    scheduler.scheduleUpdate(&a, 0, [&](float) { order += "a"; });
    scheduler.scheduleUpdate(&b, -5, [&](float) {
        order += "b";
        scheduler.unscheduleUpdate(&c);  // cancels a later one within the same step
    });
    scheduler.scheduleUpdate(&c, 0, [&](float) { order += "c"; });
    scheduler.scheduleUpdate(&d, 0, [&](float) {
        order += "d";
        scheduler.unscheduleUpdate(&d);  // cancels itself
    });
    // The first step gives "bad": b has the lowest priority number, c is gone before its turn, d
    // runs once. The second leaves b and a.
    scheduler.update(0.016f);
    scheduler.update(0.016f);
    EXPECT_EQ(order,
              "bad"
              "ba");
}

TEST(SchedulerTest, CancelByOwnerAndPauseStopTheClock) {
    Scheduler scheduler;
    const int owner = 0, other = 0;
    int ownerFired = 0, otherFired = 0;
    scheduler.scheduleOnce(
        &owner, "x", [&](float) { ++ownerFired; }, 0.1f);
    scheduler.schedule(
        &owner, "y", [&](float) { ++ownerFired; }, 0.01f);
    scheduler.scheduleOnce(
        &other, "x", [&](float) { ++otherFired; }, 0.1f);
    scheduler.pauseTarget(&other);
    scheduler.unscheduleAllFor(&owner);
    // Ten steps are about 0.167 s, longer than the 0.1 s delay.
    for (int i = 0; i < 10; ++i) scheduler.update(1.0f / 60.0f);
    EXPECT_EQ(ownerFired, 0);
    EXPECT_EQ(otherFired, 0);  // paused: its delay did not count down
    scheduler.resumeTarget(&other);
    // Five steps make about 0.083 s; the sixth reaches 0.1 s, so the whole delay counts from the
    // resume.
    for (int i = 0; i < 5; ++i) scheduler.update(1.0f / 60.0f);
    EXPECT_EQ(otherFired, 0);
    scheduler.update(1.0f / 60.0f);
    EXPECT_EQ(otherFired, 1);
}

TEST_F(NodeSchedulingTest, NodeCallbacksWaitForTheSceneAndEndWithTheNode) {
    int fired = 0;
    RefPtr<Node> node = Node::create();
    node->scheduleOnce([&](float) { ++fired; }, 0.05f, "once");
    steps(10);
    EXPECT_EQ(fired, 0);  // not running yet
    scene->addChild(node);
    steps(3);
    EXPECT_EQ(fired, 1);

    // Interval 0 fires on each step: one earlier firing plus two makes 3.
    node->schedule([&](float) { ++fired; }, 0, "every");
    steps(2);
    EXPECT_EQ(fired, 3);
    node->removeFromParent();
    node = nullptr;
    steps(2);
    EXPECT_EQ(fired, 3);
}

}  // namespace
}  // namespace engine::testing
