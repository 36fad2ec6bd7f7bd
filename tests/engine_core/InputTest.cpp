/*
 * Checks which listeners hear a touch or key, and in what order. Touch tests place named square
 * targets in the fixture's scene, feed touches straight to the shared input dispatcher and compare
 * one log string, in which a target's name is followed by b, m, e or c for began, moved, ended and
 * cancelled. Order follows drawing, front first, and a claim decides who hears the rest of a
 * touch. No frame is stepped, so the log is complete as soon as the calls return.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "DirectorFixture.h"

namespace engine::testing {
namespace {

class TouchTest : public DirectorTest {
protected:
    // A 100×100 node at `origin` that claims touches inside it and logs what it gets.
    RefPtr<Node> addTarget(Node* parent, const std::string& name, Vec2 origin, int z, bool swallow,
                           bool claims = true) {
        RefPtr<Node> node = Node::create();
        node->setName(name);
        node->setContentSize({100, 100});
        node->setPosition(origin);
        parent->addChild(node, z);
        RefPtr<TouchListener> listener = TouchListener::create();
        listener->setSwallowTouches(swallow);
        // A plain pointer, so that the listener does not keep its own node alive.
        Node* raw = node.get();
        listener->onTouchBegan = [this, raw, name, claims](Touch& t) {
            // A miss returns before logging, while a hit is logged even when `claims` is false. A
            // lone "b" thus means the target was asked and refused.
            if (!raw->hitTest(t.location)) return false;
            log += name + "b ";
            return claims;
        };
        listener->onTouchMoved = [this, name](Touch&) { log += name + "m "; };
        listener->onTouchEnded = [this, name](Touch&) { log += name + "e "; };
        listener->onTouchCancelled = [this, name](Touch&) { log += name + "c "; };
        Director::shared().input().addTouchListener(listener, node.get());
        return node;
    }
    // A whole touch with finger 0. The move is one point along each axis, so the target hit at the
    // start stays under the finger.
    void tap(Vec2 at) {
        InputDispatcher& input = Director::shared().input();
        input.touchDown(0, at);
        input.touchMove(0, at + Vec2{1, 1});
        input.touchUp(0, at + Vec2{1, 1});
    }

    std::string log;
};

TEST_F(TouchTest, FrontMostGetsTheTouchFirstAndSwallowingStopsIt) {
    struct Case {
        const char* description;
        bool frontSwallows;
        bool frontClaims;
        const char* expected;
    };
    // The tap at 60,60 lies in both squares, front covering 0 to 100 and back 50 to 150. In the
    // last case front refuses, so its swallowing has no effect and back receives the rest.
    const Case cases[] = {
        {"swallowing claimer keeps it", true, true, "frontb frontm fronte "},
        {"non-swallowing claimer shares it", false, true, "frontb backb frontm backm fronte backe "},
        {"refused touch goes on behind", true, false, "frontb backb backm backe "},
    };
    for (const Case& c : cases) {
        // Listeners and nodes of the previous case both have to go, or they would log into this
        // one.
        Director::shared().input().removeAll();
        scene->removeAllChildren();
        log.clear();
        // The front node is added first but has the higher z-order.
        addTarget(scene, "front", {0, 0}, 5, c.frontSwallows, c.frontClaims);
        addTarget(scene, "back", {50, 50}, 1, true);
        tap({60, 60});
        EXPECT_EQ(log, c.expected) << c.description;
    }
}

// The child's square reaches from -50 to 50, so the tap at 10,10 hits all three targets. `second`
// was added after `first` and so lies over its whole subtree, child included.
TEST_F(TouchTest, ArrivalOrderAndNestingDecideAmongEqualZOrders) {
    RefPtr<Node> first = addTarget(scene, "first", {0, 0}, 0, true);
    RefPtr<Node> second = addTarget(scene, "second", {0, 0}, 0, true);
    addTarget(first, "child", {-50, -50}, 0, true);  // inside `first`, still behind `second`
    tap({10, 10});
    EXPECT_EQ(log, "secondb secondm seconde ");
    log.clear();
    second->setVisible(false);
    tap({10, 10});
    EXPECT_EQ(log, "childb childm childe ");  // a child is drawn above its parent
}

// Every node of a tree with mixed z-orders (negative ones drawn under their parent) listens
// without swallowing: they must be asked in exactly the reverse of the drawing order.
TEST_F(TouchTest, ListenersAreAskedInReverseDrawingOrderThroughNegativeZOrdersAndNesting) {
    struct Placement {
        const char* name;
        const char* parent;  // "" = the scene
        int z;
    };
    // Parents come before their children, because the loop below looks each parent up with `at`,
    // which throws for a name not yet added.
    const Placement tree[] = {
        {"a", "", 2},     {"b", "", -1},    {"c", "", 2},     {"a1", "a", -3},  {"a2", "a", 0},
        {"a3", "a", -3},  {"a21", "a2", 1}, {"a22", "a2", -1}, {"b1", "b", 4},  {"c1", "c", -2},
        {"c11", "c1", 0}, {"c2", "c", 7},   {"c21", "c2", -5},
    };
    std::map<std::string, RefPtr<Node>> nodes;
    for (const Placement& p : tree) {
        Node* parent = *p.parent ? nodes.at(p.parent).get() : scene.get();
        // Once resized to 3000, a square from -1000 reaches 2000 on each axis. Nested nodes sit at
        // their parent's origin and cover the same area.
        const Vec2 origin = *p.parent ? Vec2{0, 0} : Vec2{-1000, -1000};  // all cover the touch
        nodes[p.name] = addTarget(parent, p.name, origin, p.z, false);
        nodes[p.name]->setContentSize({3000, 3000});
    }
    nodes.at("a1")->setLocalZOrder(-3);  // re-inserted: now after a3 among the z = -3 pair
    std::vector<std::string> drawn;
    scene->forEachVisibleInDrawingOrder([&](Node& n) {
        // Unnamed nodes have no listener here, so they are left out of the expected order.
        if (!n.name().empty()) drawn.push_back(n.name());
    });
    std::string expected;
    // The expectation comes from the drawing walk itself, so the test holds input and drawing to
    // the same order rather than to a list written by hand.
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) expected += *it + "b ";
    Director::shared().input().touchDown(0, {10, 10});
    EXPECT_EQ(log, expected);
    EXPECT_EQ(drawn.front(), "b");  // sanity: the tree really mixes the orders
    EXPECT_EQ(drawn.size(), std::size(tree));
}

// The hidden and removed targets have higher z-orders than "shown". If either still listened, it
// would be asked first and swallow the tap.
TEST_F(TouchTest, HiddenDetachedAndRemovedNodesGetNothing) {
    RefPtr<Node> hiddenParent = Node::create();
    hiddenParent->setVisible(false);
    scene->addChild(hiddenParent, 9);
    addTarget(hiddenParent, "hidden", {0, 0}, 0, true);
    RefPtr<Node> detached = Node::create();
    addTarget(detached, "detached", {0, 0}, 0, true);
    RefPtr<Node> removed = addTarget(scene, "removed", {0, 0}, 8, true);
    removed->removeFromParent();  // with clean-up: its listener goes
    // Adding the node again does not bring its listener back.
    scene->addChild(removed, 8);
    addTarget(scene, "shown", {0, 0}, 0, true);
    tap({10, 10});
    EXPECT_EQ(log, "shownb shownm showne ");
}

// The node goes between press and release, while its claim is still open; the log must end at the
// "b".
TEST_F(TouchTest, RemovedClaimerHearsNothingMoreOfItsTouch) {
    RefPtr<Node> target = addTarget(scene, "t", {0, 0}, 0, true);
    InputDispatcher& input = Director::shared().input();
    input.touchDown(0, {10, 10});
    target->removeFromParent();
    target = nullptr;  // destroyed: its listener must not be called any more
    input.touchMove(0, {20, 20});
    input.touchUp(0, {20, 20});
    EXPECT_EQ(log, "tb ");
}

TEST_F(TouchTest, LostFocusCancelsTheTouchInProgress) {
    addTarget(scene, "t", {0, 0}, 0, true);
    InputDispatcher& input = Director::shared().input();
    input.touchDown(0, {10, 10});
    // Tells the claimer with a cancel and ends its claim, so the release that follows reaches
    // nobody.
    input.cancelAllTouches();
    input.touchUp(0, {10, 10});  // no longer claimed
    EXPECT_EQ(log, "tb tc ");
}

// Both nodes stay alive through their references, so only being in the running scene tells them
// apart. No press comes first: a release is delivered without one.
TEST_F(DirectorTest, KeyReleaseReachesRunningListenersOnly) {
    std::string keys;
    RefPtr<Node> inScene = Node::create();
    scene->addChild(inScene);
    RefPtr<Node> outside = Node::create();
    for (Node* n : {inScene.get(), outside.get()}) {
        RefPtr<KeyboardListener> listener = KeyboardListener::create();
        listener->onKeyReleased = [&keys, n, &inScene](KeyCode k) {
            keys += (n == inScene.get() ? "in:" : "out:") + std::to_string(static_cast<int>(k)) + " ";
        };
        Director::shared().input().addKeyboardListener(listener, n);
    }
    Director::shared().input().keyUp(KeyCode::Back);
    EXPECT_EQ(keys, "in:" + std::to_string(static_cast<int>(KeyCode::Back)) + " ");
}

}  // namespace
}  // namespace engine::testing
