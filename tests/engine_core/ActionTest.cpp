/*
 * Runs actions on nodes of a live scene, steps the director by hand and checks positions, callback
 * times and the number of actions left. One step is a sixtieth of a second, so durations turn into
 * exact frame counts: 0.5f is 30 steps. The early tests cover how actions combine and ease, the
 * later ones what happens when actions or nodes go away during a step. The last one checks the
 * order in which the actions of many nodes run.
 */
#include <gtest/gtest.h>

#include <vector>

#include "DirectorFixture.h"
#include "engine/core/Actions.h"
#include "engine/core/Easing.h"
#include "engine/core/InstantActions.h"

namespace engine::testing {
namespace {

using ActionTimingTest = DirectorTest;

class ActionRun : public DirectorTest {
protected:
    void SetUp() override {
        // The base comes first, as the node is added to its scene.
        DirectorTest::SetUp();
        node = Node::create();
        scene->addChild(node);
    }
    RefPtr<Node> node;
};

TEST_F(ActionRun, SequenceRunsPartsInOrderAndCarriesLeftoverTime) {
    std::vector<int> calls;
    // The callbacks capture this by reference and so record the frame in which they run. That is
    // why the loops below count with it instead of calling steps().
    int step = 0;
    node->runAction(Sequence::create({
        MoveTo::create(0.5f, {30, 0}),
        CallFunc::create([&] { calls.push_back(step); }),
        DelayTime::create(0.25f),
        MoveBy::create(0.25f, {0, 60}),
        CallFunc::create([&] { calls.push_back(step); }),
    }));
    for (step = 1; step <= 30; ++step) Director::shared().step(kDt);
    EXPECT_NEAR(node->position().x, 30, 1e-3);
    EXPECT_EQ(calls, std::vector<int>{30});  // the call right after the move, same frame
    // Goes on from frame 31. The delay fills frames 31 to 45 and the second move 46 to 60.
    for (; step <= 45; ++step) Director::shared().step(kDt);
    EXPECT_NEAR(node->position().y, 0, 1e-3);  // still in the delay
    for (; step <= 60; ++step) Director::shared().step(kDt);
    EXPECT_NEAR(node->position().y, 60, 1e-3);
    EXPECT_EQ(calls, (std::vector<int>{30, 60}));
    EXPECT_EQ(node->runningActionCount(), 0u);
}

TEST_F(ActionRun, SpawnRunsTogetherAndEndsWithTheLongest) {
    node->runAction(
        Spawn::create({MoveTo::create(1, {100, 0}), ScaleTo::create(0.5f, 2), FadeOut::create(0.25f)}));
    // A quarter of a second: the fade is over, the scale is half-way from 1 to 2 and the move has
    // done a quarter of its 100.
    steps(15);
    EXPECT_EQ(node->opacity(), 0);
    EXPECT_NEAR(node->scaleX(), 1.5f, 1e-3);
    EXPECT_NEAR(node->position().x, 25, 1e-3);
    steps(45);
    EXPECT_NEAR(node->scaleX(), 2, 1e-6);
    EXPECT_NEAR(node->position().x, 100, 1e-6);
    EXPECT_EQ(node->runningActionCount(), 0u);
}

TEST_F(ActionRun, EasedActionsEndExactlyOnTheirTargets) {
    const Easing curves[] = {Easing::Linear,    Easing::QuadIn,     Easing::QuadOut,       Easing::QuadInOut,
                             Easing::CubicIn,   Easing::CubicOut,   Easing::SineIn,        Easing::SineOut,
                             Easing::SineInOut, Easing::BackIn,     Easing::BackOut,       Easing::BounceIn,
                             Easing::BounceOut, Easing::ElasticOut, Easing::ExponentialOut};
    for (Easing curve : curves) {
        // Each curve starts from the same small scale, or the later ones would have no distance
        // left to cover.
        node->setScale(0.3f);
        node->runAction(EaseAction::create(ScaleTo::create(0.5f, 1.0f), curve));
        steps(30);
        // Compared almost bit for bit, because curves that overshoot or swing must still land on
        // the target itself.
        EXPECT_FLOAT_EQ(node->scaleX(), 1.0f) << static_cast<int>(curve);
        EXPECT_EQ(node->runningActionCount(), 0u);
    }
    // Shapes, not just end points: bounce-out passes over half-way early, sine-in lags.
    EXPECT_GT(ease(Easing::BounceOut, 0.5f), 0.7f);
    // The usual sine-in, 1 - cos(t * pi / 2), gives about 0.29 at half-way.
    EXPECT_LT(ease(Easing::SineIn, 0.5f), 0.35f);
    EXPECT_GT(ease(Easing::BackOut, 0.7f), 1.0f);  // overshoots before settling
}

TEST_F(ActionRun, RemoveSelfInsideASequenceStopsTheRestAndReleasesTheNode) {
    int destroyed = 0;
    int laterCalls = 0;
    RefPtr<Node> doomed = makeRef<ProbeNode>(&destroyed);
    scene->addChild(doomed);
    doomed->runAction(Sequence::create(
        {DelayTime::create(0.1f), RemoveSelf::create(), CallFunc::create([&] { ++laterCalls; })}));
    // Leaves the node to the scene, so RemoveSelf has to destroy it while its own sequence is
    // being stepped.
    doomed = nullptr;
    steps(6);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(laterCalls, 0);
    EXPECT_TRUE(scene->children().size() == 1);  // only the fixture's node is left
}

TEST_F(ActionRun, RepeatForeverKeepsItsRhythmAndStopsByTag) {
    int calls = 0;
    // The node owns the action and pulse is a plain pointer to it, so it must not be used after
    // the action is stopped.
    Action* pulse = node->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })})));
    pulse->setTag(42);
    steps(60);
    // One round takes 6 frames, so 60 frames hold 10. A frame lost in each round would leave only
    // 8.
    EXPECT_EQ(calls, 10);
    EXPECT_EQ(node->getActionByTag(42), pulse);
    node->stopActionByTag(42);
    EXPECT_EQ(node->getActionByTag(42), nullptr);
    steps(60);
    EXPECT_EQ(calls, 10);
}

TEST_F(ActionRun, RepeatRunsTheGivenNumberOfTimes) {
    node->runAction(Repeat::create(MoveBy::create(0.1f, {10, 0}), 3));
    // Three rounds take 18 frames; the other 42 must not move the node past 30.
    steps(60);
    EXPECT_NEAR(node->position().x, 30, 1e-3);
}

TEST_F(ActionRun, StopAllActionsFromACallbackIsSafe) {
    int after = 0;
    node->runAction(MoveBy::create(1, {100, 0}));
    // The callback runs after 3 frames, with the move at about 5 of its 100. It stops that move
    // and also the sequence it is called from, so the last callback never runs.
    node->runAction(
        Sequence::create({DelayTime::create(0.05f), CallFunc::create([&](Node* n) { n->stopAllActions(); }),
                          CallFunc::create([&] { ++after; })}));
    steps(60);
    EXPECT_EQ(after, 0);
    EXPECT_LT(node->position().x, 10);
    EXPECT_EQ(node->runningActionCount(), 0u);
}

// Writes its name down every step it is given.
class Logger : public Action {
public:
    Logger(std::vector<int>& log, int name) : log_(log), name_(name) {}
    void step(float) override { log_.push_back(name_); }
    // Never finished, so it stays with its node and logs in each step that the node takes part in.
    bool isDone() const override { return false; }

private:
    // Belongs to the test, so the director must not be stepped once that vector is gone.
    std::vector<int>& log_;
    int name_;
};

TEST_F(ActionRun, WhenMostNodesFinishTheRestRunOnInTheirOrder) {
    constexpr int kNodes = 140;  // more than two words of the manager's bits
    std::vector<int> log;
    // Keeps node 5 alive while it is out of the scene.
    std::vector<RefPtr<Node>> nodes;
    for (int i = 0; i < kNodes; ++i) {
        nodes.push_back(Node::create());
        scene->addChild(nodes.back());
        // Nodes 2, 5, 8 and so on up to 137 log, 46 in all. The other 94 finish together in the
        // first step.
        if (i % 3 == 2) {
            nodes.back()->runAction(RefPtr<Action>(new Logger(log, i)));
        } else {
            nodes.back()->runAction(DelayTime::create(kDt / 2));  // done in the first step
        }
    }
    scene->removeChild(nodes[5], false);  // its actions pause while it is away
    steps(1);
    std::vector<int> expected;
    for (int i = 2; i < kNodes; i += 3)
        if (i != 5) expected.push_back(i);
    EXPECT_EQ(log, expected);

    // The finished ones are closed up; the rest go on in their order, the one away resumes when
    // it is back, and actions started now follow on their nodes' places.
    log.clear();
    scene->addChild(nodes[5]);
    // Node 68 already has a logger, so the new one runs directly after it, before node 71.
    nodes[68]->runAction(RefPtr<Action>(new Logger(log, 1000)));
    // Node 0 finished its only action and lost its place, so its new one runs after all the
    // others.
    nodes[0]->runAction(RefPtr<Action>(new Logger(log, -1)));
    steps(2);
    expected.clear();
    for (int frame = 0; frame < 2; ++frame) {
        for (int i = 2; i < kNodes; i += 3) {
            // Node 5 is back between 2 and 8, although it was added to the scene again last.
            expected.push_back(i);
            if (i == 68) expected.push_back(1000);
        }
        expected.push_back(-1);
    }
    EXPECT_EQ(log, expected);
}

}  // namespace
}  // namespace engine::testing
