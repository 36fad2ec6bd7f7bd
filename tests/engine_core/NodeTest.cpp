/*
 * Checks the node tree contract: who owns a child, how siblings are ordered and found, and how
 * running state, transforms, opacity and cleanup pass between parent and child. Each test builds a
 * small tree of its own, and most need no scene at all. The enter/exit and cleanup tests attach
 * their nodes to the fixture's running scene, because callbacks, actions and timers depend on it.
 * Ownership is observed through probe nodes that count destructions into a local integer, which
 * must therefore outlive them.
 */
#include <gtest/gtest.h>

#include <string>

#include "DirectorFixture.h"
#include "engine/core/Actions.h"

namespace engine::testing {
namespace {

using NodeTreeTest = DirectorTest;

TEST_F(NodeTreeTest, ChildrenAreReleasedWithTheirParent) {
    int destroyed = 0;
    {
        RefPtr<Node> parent = makeRef<ProbeNode>(&destroyed);
        RefPtr<Node> child = makeRef<ProbeNode>(&destroyed);
        parent->addChild(child);
        parent->addChild(makeRef<ProbeNode>(&destroyed));
        // One reference is the local variable, the other the parent's child list.
        EXPECT_EQ(child->referenceCount(), 2);
        child = nullptr;
        EXPECT_EQ(destroyed, 0);
    }
    // The parent's destruction releases both children: one parent plus two children gives 3.
    EXPECT_EQ(destroyed, 3);
}

TEST_F(NodeTreeTest, RemovedChildSurvivesOnlyWhileSomeoneHoldsIt) {
    int destroyed = 0;
    RefPtr<Node> parent = Node::create();
    RefPtr<Node> kept = makeRef<ProbeNode>(&destroyed);
    parent->addChild(kept, 0, 7);
    parent->addChild(makeRef<ProbeNode>(&destroyed), 0, 8);
    parent->removeChildByTag(8);
    // The temporary passed to addChild left the parent as its sole owner, so removal destroys it
    // at once.
    EXPECT_EQ(destroyed, 1);
    parent->removeChildByTag(7);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(kept->parent(), nullptr);
    parent->removeChildByTag(99);  // absent: nothing happens
    EXPECT_TRUE(parent->children().empty());
}

TEST_F(NodeTreeTest, ChildOutlivingItsParentForgetsIt) {
    // Declared outside the inner block so that it outlives the parent. The parent must clear the
    // child's back reference as it dies, or parent() would return a dangling pointer.
    RefPtr<Node> child = Node::create();
    {
        RefPtr<Node> parent = Node::create();
        parent->addChild(child);
    }
    EXPECT_EQ(child->parent(), nullptr);
}

TEST_F(NodeTreeTest, ChildrenSortByZOrderThenArrival) {
    RefPtr<Node> parent = Node::create();
    struct Entry {
        const char* name;
        int z;
    };
    // Both names of a pair share a z value but are added apart, so a sort that isn't stable by
    // arrival shows up: -1 gives b, e; 0 gives a, d; 2 gives c, f.
    const Entry entries[] = {{"a", 0}, {"b", -1}, {"c", 2}, {"d", 0}, {"e", -1}, {"f", 2}};
    for (const Entry& e : entries) parent->addChild(Node::create(), e.z, e.name);
    std::string order;
    for (const auto& child : parent->children()) order += child->name();
    EXPECT_EQ(order, "beadcf");

    parent->getChildByName("a")->setLocalZOrder(0);  // re-ordering makes it the latest arrival
    order.clear();
    for (const auto& child : parent->children()) order += child->name();
    EXPECT_EQ(order, "bedacf");
}

TEST_F(NodeTreeTest, LookupsSearchDirectChildrenOnly) {
    RefPtr<Node> parent = Node::create();
    RefPtr<Node> child = Node::create();
    RefPtr<Node> grandChild = Node::create();
    parent->addChild(child, 0, 1);
    child->setName("child");
    child->addChild(grandChild, 0, 2);
    grandChild->setName("deep");
    EXPECT_EQ(parent->getChildByTag(1), child.get());
    EXPECT_EQ(parent->getChildByName("child"), child.get());
    EXPECT_EQ(parent->getChildByTag(2), nullptr);
    EXPECT_EQ(parent->getChildByName("deep"), nullptr);
    EXPECT_EQ(child->getChildByName("deep"), grandChild.get());
}

TEST_F(NodeTreeTest, EnterAndExitFollowTheRunningScene) {
    std::string log;
    RefPtr<Node> parent = makeRef<ProbeNode>(nullptr, &log);
    // Names are set before attaching because the probes write them to the log when they enter.
    parent->setName("P");
    RefPtr<Node> child = makeRef<ProbeNode>(nullptr, &log);
    child->setName("C");
    parent->addChild(child);
    EXPECT_EQ(log, "");  // not attached to a running scene yet
    scene->addChild(parent);
    EXPECT_EQ(log, "+P+C");
    EXPECT_TRUE(child->isRunning());
    parent->removeFromParent();
    // Exit runs in the reverse order of entry: the child leaves while its parent is still running.
    EXPECT_EQ(log, "+P+C-C-P");
    EXPECT_FALSE(child->isRunning());
}

TEST_F(NodeTreeTest, TransformsMapBetweenSpacesAndHitTestsFollowThem) {
    RefPtr<Node> parent = Node::create();
    parent->setPosition(100, 200);
    parent->setScale(2);
    RefPtr<Node> child = Node::create();
    child->setContentSize({40, 20});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, 10);
    child->setRotation(90);  // clockwise: local +x points down in the parent
    parent->addChild(child);

    struct Case {
        Vec2 local;
        Vec2 world;
    };
    // Local (20, 10) is the anchor; it sits at parent (10, 10), world (120, 220).
    const Case cases[] = {{{20, 10}, {120, 220}}, {{40, 10}, {120, 180}}, {{20, 20}, {140, 220}}};
    for (const Case& c : cases) {
        const Vec2 world = child->convertToWorldSpace(c.local);
        EXPECT_NEAR(world.x, c.world.x, 1e-3) << c.local.x << "," << c.local.y;
        EXPECT_NEAR(world.y, c.world.y, 1e-3) << c.local.x << "," << c.local.y;
        const Vec2 back = child->convertToNodeSpace(c.world);
        EXPECT_NEAR(back.x, c.local.x, 1e-3);
        EXPECT_NEAR(back.y, c.local.y, 1e-3);
    }
    // The box is in the parent's space, so the parent's scale and position don't count: 40 by 20
    // turned upright is 20 by 40, centred on (10, 10).
    const Rect box = child->boundingBox();
    EXPECT_NEAR(box.minX(), 0, 1e-3);
    EXPECT_NEAR(box.maxX(), 20, 1e-3);
    EXPECT_NEAR(box.minY(), -10, 1e-3);
    EXPECT_NEAR(box.maxY(), 30, 1e-3);

    struct Hit {
        Vec2 world;
        bool inside;
    };
    // The rotated 40×20 rectangle covers world x 100 … 140, y 180 … 260.
    const Hit hits[] = {{{120, 220}, true},  {{101, 181}, true},  {{139, 259}, true},
                        {{141, 220}, false}, {{120, 262}, false}, {{99, 220}, false}};
    for (const Hit& h : hits) EXPECT_EQ(child->hitTest(h.world), h.inside) << h.world.x << "," << h.world.y;
}

TEST_F(NodeTreeTest, OpacityCascadesToDescendants) {
    RefPtr<Node> parent = Node::create();
    RefPtr<Node> child = Node::create();
    RefPtr<Node> grandChild = Node::create();
    parent->addChild(child);
    child->addChild(grandChild);
    parent->setOpacity(128);
    child->setOpacity(255);
    grandChild->setOpacity(128);
    EXPECT_EQ(child->displayedOpacity(), 128);
    // Opacities multiply down the chain as fractions of 255: 128 * 255 / 255 stays 128, then 128 *
    // 128 / 255 is about 64.
    EXPECT_EQ(grandChild->displayedOpacity(), 64);
}

TEST_F(NodeTreeTest, CleanupOnRemovalCancelsActionsAndTimersButDetachingKeepsThem) {
    RefPtr<Node> moved = Node::create();
    RefPtr<Node> dropped = Node::create();
    scene->addChild(moved);
    scene->addChild(dropped);
    for (Node* n : {moved.get(), dropped.get()}) {
        n->runAction(MoveBy::create(1, {60, 0}));
        n->scheduleOnce([](float) {}, 0.5f, "later");
    }
    // The flag chooses cleanup: false leaves the action and timer attached to the node, true
    // cancels them. The local references keep both nodes alive for the checks below.
    moved->removeFromParent(false);
    dropped->removeFromParent(true);
    EXPECT_EQ(moved->runningActionCount(), 1u);
    EXPECT_TRUE(moved->isScheduled("later"));
    EXPECT_EQ(dropped->runningActionCount(), 0u);
    EXPECT_FALSE(dropped->isScheduled("later"));

    steps(30);  // detached: paused, no progress
    // Had the action advanced while detached, half of the one-second move would already show as x
    // = 30.
    EXPECT_EQ(moved->position().x, 0);
    scene->addChild(moved);
    // Sixty steps make up the action's full second, so reaching 60 shows that it resumed on
    // re-entry without being started again.
    steps(60);
    EXPECT_NEAR(moved->position().x, 60, 1e-3);
}

}  // namespace
}  // namespace engine::testing
