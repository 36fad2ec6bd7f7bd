// The UI helpers: effects end where they should and call back when asked, the searches
// follow pre-order, timelines start or hold their frame, particles and moves land right.
#include <gtest/gtest.h>

#include "engine/core/Actions.h"
#include "fixtures/game/HeadlessStage.h"
#include "screens/base/uiTools.h"

namespace {

// GoogleTest builds a new fixture object for each test, so each one starts with a stage of its own
// and no nodes left by another.
class UiTools : public ::testing::Test {
protected:
    // The returned RefPtr keeps the node alive for as long as the test holds it, with or without a
    // parent, so the raw pointers taken with get() stay valid after a node is removed or moved.
    engine::RefPtr<engine::Node> node(const char* name, int tag = engine::Node::kNoTag) {
        auto n = engine::Node::create();
        n->setName(name);
        n->setTag(tag);
        return n;
    }
    HeadlessStage stage_{{720, 1280}, 0.25f};
};

TEST_F(UiTools, OpenEffectBouncesToFullSizeAndCallsBackOnlyWhenGiven) {
    auto plain = node("plain");
    auto withCallback = node("called");
    stage_.scene()->addChild(plain.get());
    stage_.scene()->addChild(withCallback.get());
    engine::Node* calledWith = nullptr;
    // A null callback has to be accepted: this node gets the same effect and simply has nobody to
    // tell.
    uiTools::uiOpenEffect(plain.get(), nullptr, 0.5f);
    uiTools::uiOpenEffect(
        withCallback.get(), [&](engine::Node* n) { calledWith = n; }, 0.5f);
    // Checked before the stage has stepped, so the effect itself must set the starting scale at
    // once and not leave it to the first frame.
    EXPECT_FLOAT_EQ(plain->scaleX(), 0.3f);
    // The steps straddle the 0.5 s duration: 0.45 s is just short of the end and 0.55 s in total
    // is just past it, which avoids a check on the exact boundary frame.
    stage_.stepSeconds(0.45f);
    EXPECT_EQ(calledWith, nullptr) << "not before the bounce ends";
    stage_.stepSeconds(0.1f);
    EXPECT_EQ(calledWith, withCallback.get());
    EXPECT_FLOAT_EQ(plain->scaleX(), 1.0f);
    EXPECT_EQ(plain->runningActionCount(), 0u);
}

TEST_F(UiTools, ExitEffectShrinksToNothingThenCallsBack) {
    auto n = node("dialog");
    stage_.scene()->addChild(n.get());
    int calls = 0;
    // No duration is passed, so the effect's own default must end between 0.25 s and 0.35 s. A
    // counter is used instead of a flag so that a second callback would be noticed.
    uiTools::uiExitEffect(n.get(), [&](engine::Node*) { ++calls; });
    stage_.stepSeconds(0.25f);
    EXPECT_EQ(calls, 0);
    stage_.stepSeconds(0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(n->scaleX(), 0.0f);
    EXPECT_FLOAT_EQ(n->scaleY(), 0.0f);
}

TEST_F(UiTools, SearchesArePreOrderFromTheRoot) {
    auto root = node("root", 1);
    auto a = node("a", 2);
    auto deep = node("twin", 5);
    auto b = node("twin", 5);
    a->addChild(deep.get());
    root->addChild(a.get());
    // The tree is root -> (a -> deep, b), and deep and b share both name and tag. Pre-order goes
    // down into a first and must return deep; a search level by level would return b, which is
    // nearer the root.
    root->addChild(b.get());
    struct Case {
        const char* name;
        int tag;
        engine::Node* expected;
    };
    // The same rows serve both searches. The first shows that the root itself can match, the last
    // that a search without a match gives null.
    const std::vector<Case> cases = {
        {"root", 1, root.get()}, {"a", 2, a.get()}, {"twin", 5, deep.get()}, {"none", 9, nullptr}};
    for (const Case& c : cases) {
        EXPECT_EQ(uiTools::seekNodeByName(root.get(), c.name), c.expected) << c.name;
        EXPECT_EQ(uiTools::seekNodeByTag(root.get(), c.tag), c.expected) << c.tag;
    }
    EXPECT_EQ(uiTools::seekNodeByName(nullptr, "root"), nullptr);
    EXPECT_EQ(uiTools::seekNodeByTag(nullptr, 1), nullptr);
}

TEST_F(UiTools, TimelinePlaysFromTheStartOrHoldsTheStepFrame) {
    // Mover goes from x = 0 at frame 0 to x = 400 at frame 40, so each frame is worth 10 units. A
    // step stands for five frames: step 3 is frame 15 and x = 150, step 8 is frame 40 and x = 400.
    stage_.writeFile("Anim.csb", R"({"format": "shardline-scene", "version": 1,
        "root": {"type": "node", "name": "Anim", "children": [{"type": "node", "name": "Mover"}]},
        "timeline": {"lastFrame": 40, "tracks": [{"target": "Mover", "property": "position",
          "keys": [{"frame": 0, "value": [0, 0]}, {"frame": 40, "value": [400, 0]}]}]}})");
    struct Case {
        int step;
        float expectedX;
    };
    for (const Case& c : std::vector<Case>{{0, 0}, {3, 150}, {8, 400}}) {
        auto holder = node("Anim");
        auto mover = node("Mover");
        holder->addChild(mover.get());
        stage_.scene()->addChild(holder.get());
        // The type of the third argument decides what happens. An int holds the frame for that
        // step, while the bool used further down plays the timeline, so 0 and false are not
        // interchangeable: 0 stays on frame 0 and false runs to x = 400.
        engine::Timeline* timeline = uiTools::playTimeLineAni(holder.get(), "Anim.csb", c.step);
        ASSERT_NE(timeline, nullptr);
        // Time passes before the frame is read, which shows that the timeline is held there and
        // isn't just passing through.
        stage_.stepSeconds(0.5f);
        EXPECT_EQ(timeline->currentFrame(), 5 * c.step);
        EXPECT_FLOAT_EQ(mover->position().x, c.expectedX) << "step " << c.step;
        // Takes this row's nodes off the stage, so the next row starts with a fresh pair at its
        // initial position.
        holder->removeFromParent();
    }
    auto holder = node("Anim");
    auto mover = node("Mover");
    holder->addChild(mover.get());
    stage_.scene()->addChild(holder.get());
    engine::Timeline* once = uiTools::playTimeLineAni(holder.get(), "Anim.csb", false);
    ASSERT_NE(once, nullptr);
    stage_.stepSeconds(1.0f);
    EXPECT_FLOAT_EQ(mover->position().x, 400) << "a single play ends on its last frame";
    // A timeline file that doesn't exist gives null, so callers have to check the result before
    // using it.
    EXPECT_EQ(uiTools::playTimeLineAni(holder.get(), "Missing.csb", true), nullptr);
}

TEST_F(UiTools, ParticlesLandOnTheNodeOrBesideItAndNeverWithoutAParent) {
    stage_.writeImage("glow.png", 8, 8);
    stage_.writeFile("spark.json", R"({"format": "shardline-particles", "version": 1, "texture": "glow.png",
        "duration": 0.1, "burst": 4, "emissionRate": 0, "maxParticles": 4, "life": [0.2, 0]})");
    auto parent = node("parent");
    auto target = node("target");
    target->setContentSize({100, 60});
    target->setPosition(300, 400);
    parent->addChild(target.get());
    stage_.scene()->addChild(parent.get());

    // The offset counts from the middle of the node's content: half of 100 x 60 is (50, 30), and
    // adding (10, -5) gives (60, 25).
    uiTools::playPaticeChildTo(target.get(), "spark.json", {10, -5});
    ASSERT_EQ(target->children().size(), 1u);
    EXPECT_EQ(target->children()[0]->position(), (engine::Vec2{60, 25}));
    EXPECT_EQ(target->children()[0]->localZOrder(), 1);

    // This variant adds the effect beside the target, as a child of its parent, so the offset
    // counts from the target's position: (300, 400) + (0, 20) = (300, 420).
    uiTools::playPaticePosTo(target.get(), "spark.json", {0, 20});
    ASSERT_EQ(parent->children().size(), 2u);
    EXPECT_EQ(parent->children().back()->position(), (engine::Vec2{300, 420}));

    // Without a parent there is no place beside the node, so the call must do nothing and must not
    // fall back to adding the effect to the node itself.
    auto orphan = node("orphan");
    uiTools::playPaticePosTo(orphan.get(), "spark.json", {});
    EXPECT_TRUE(orphan->children().empty());

    // One second is well past the effect's 0.1 duration and 0.2 life, so both effects are over and
    // the parent is left with just the target.
    stage_.stepSeconds(1.0f);
    EXPECT_TRUE(target->children().empty()) << "finished effects remove themselves";
    EXPECT_EQ(parent->children().size(), 1u);
}

TEST_F(UiTools, MovesReparentAndCopyPositions) {
    auto root = node("root");
    auto item = node("item");
    item->setPosition(5, 5);
    auto box = node("box");
    box->setContentSize({200, 100});
    root->addChild(item.get());
    stage_.scene()->addChild(root.get());
    stage_.scene()->addChild(box.get());
    // A long action that serves as a witness: detaching the node with clean-up would stop it, and
    // the count after the move would be 0.
    item->runAction(engine::ScaleTo::create(10, 2));

    // The item lands in the middle of the new parent, half of 200 x 100 being (100, 50), and its
    // old position (5, 5) is dropped.
    uiTools::moveNodeTo(root.get(), "item", box.get(), 7);
    EXPECT_EQ(item->parent(), box.get());
    EXPECT_EQ(item->localZOrder(), 7);
    EXPECT_EQ(item->position(), (engine::Vec2{100, 50}));
    EXPECT_EQ(item->runningActionCount(), 1u) << "moved without clean-up";

    auto marker = node("marker");
    marker->setPosition(42, 24);
    root->addChild(marker.get());
    item->setPosition(0, 0);
    // The two forms look up opposite ends. Here the name finds the source of the position under
    // root; in the next call it finds the node to be moved under box, which works because item was
    // moved there above. Coordinates are copied as they are, although the nodes have different
    // parents.
    uiTools::movePositionTo(root.get(), item.get(), "marker");
    EXPECT_EQ(item->position(), (engine::Vec2{42, 24}));
    uiTools::movePositionTo(box.get(), "item", box.get());
    EXPECT_EQ(item->position(), box->position());
    uiTools::moveNodeTo(root.get(), "absent", box.get(), 0);  // nothing to move, nothing breaks
}

TEST_F(UiTools, JumpScalesUpAndBackToTheBase) {
    auto n = node("pulse");
    stage_.scene()->addChild(n.get());
    // The peak is the base times the factor, 0.8 * 1.5 = 1.2, reached after 0.2 s; a further 0.2 s
    // brings the scale back to 0.8.
    uiTools::NodeJumpAction(n.get(), 0.2f, 1.5f, 0.8f);
    stage_.stepSeconds(0.2f);
    EXPECT_NEAR(n->scaleX(), 1.2f, 1e-4f);
    stage_.stepSeconds(0.2f);
    EXPECT_NEAR(n->scaleX(), 0.8f, 1e-4f);
    EXPECT_EQ(uiTools::getInstance(), uiTools::getInstance());
}

}  // namespace
