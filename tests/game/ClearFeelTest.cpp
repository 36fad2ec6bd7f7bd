// How a clear feels: the flash and shake grow with the lines, reduced motion calms them, the
// streak counts consecutive clearing drops without touching the score, and an emptied board
// is celebrated.
#include <algorithm>
#include <cmath>
#include <vector>

#include "data/uiData.h"
#include "engine/render/ColorLayer.h"
#include "engine/ui/ParticleEmitter.h"
#include "engine/ui/WidgetText.h"
#include "screens/base/ObjEffectExp.h"
#include "screens/base/uiTools.h"
#include "tests/game/GameFixture.h"

namespace {

// Plays clears on a running headless scene and measures the flash, shake, streak notice and
// celebration that follow. Some tests call the scene's ClearFeel object directly to choose the
// line count; others fill a row but for one gap and drop a single cell into it, so the whole route
// from touch to effect runs. Shake is measured against a position read while the board is at rest.
// The reduced-motion setting is global state: it has to be set before the banner or explosion it
// governs is created, and it is put back after each test.
class ClearFeelTest : public GameFixture {
protected:
    void TearDown() override {
        // The settings are global and outlive the fixture, so a test that ends with reduced motion
        // on, or stops early at an ASSERT, would calm the effects in later tests.
        uiData::accessibility = {};
        GameFixture::TearDown();
    }

    // The strongest flash on the board and the widest shake of the board over a clear.
    struct Felt {
        int flash = 0;
        float shake = 0;
        engine::Vec2 restedAt;
    };
    // Reports a clear of the given line count straight to ClearFeel, without a real drop, and
    // watches 60 frames. The board must be at rest on entry, because its current position becomes
    // the zero for the shake.
    Felt feelOf(int32_t lines) {
        LayerMain& scene = game();
        const engine::Vec2 base = scene.boardLayer()->position();
        scene.clearFeel()->dropped(lines);
        Felt felt;
        for (int frame = 0; frame < 60; ++frame) {
            // Opacity is sampled before the frame is stepped, so a value that dropped() sets at
            // once counts towards the peak as well.
            for (const auto& child : scene.clearFeel()->children())
                if (dynamic_cast<engine::ColorLayer*>(child.get()))
                    felt.flash = std::max<int>(felt.flash, child->opacity());
            const engine::Vec2 off = scene.boardLayer()->position() - base;
            felt.shake = std::max(felt.shake, std::hypot(off.x, off.y));
            step();
        }
        felt.restedAt = scene.boardLayer()->position() - base;
        return felt;
    }
};

TEST_F(ClearFeelTest, FlashAndShakeGrowWithTheLinesAndReducedMotionCalmsThem) {
    startGame();
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        uiData::accessibility.reducedMotion = reduced;
        // Starts at zero, so with full motion even one line has to flash and shake. Reduced values
        // are compared with one another, not with the full ones.
        Felt last;
        for (int32_t lines = 1; lines <= 4; ++lines) {
            const Felt felt = feelOf(lines);
            EXPECT_GT(felt.flash, last.flash) << lines << " lines";
            if (reduced) {
                EXPECT_EQ(felt.shake, 0.0f) << lines << " lines";
                EXPECT_LE(felt.flash, ClearFeel::flashOpacity(4) / 3);
            } else {
                EXPECT_GT(felt.shake, last.shake) << lines << " lines";
            }
            // Compared exactly: feelOf takes a new base on each call, so a small leftover would
            // slip into the next base and could add up unnoticed over the eight clears.
            EXPECT_EQ(felt.restedAt, (engine::Vec2{0, 0})) << "the board comes back exactly";
            last = felt;
        }
    }
}

// The board's frame, its jewels, their bursts and the flash on them shake as one; the background, the bars
// and the tray hold still, so a shaken frame can still begin from the kept background.
TEST_F(ClearFeelTest, TheBoardShakesAndTheRestOfTheScreenHoldsStill) {
    LayerMain& scene = startGame();
    // Maps the node's origin through all its parents, so a shake applied to an ancestor shows even
    // though the local position stays the same.
    const auto worldOf = [](const engine::Node* node) { return node->nodeToWorldTransform().apply(engine::Vec2{0, 0}); };
    const engine::Node* boardFrame = uiTools::seekNodeByName(scene.uiRoot, "Image_board");
    const engine::Node* jewel = scene.jewel({3, 3}).node();
    const engine::Node* background = scene.getChildByName("Panel_bg");
    ASSERT_NE(boardFrame, nullptr);
    ASSERT_NE(background, nullptr);
    ASSERT_NE(scene.slot(0), nullptr);
    const std::vector<const engine::Node*> still{background, uiTools::seekNodeByName(scene.uiRoot, "Node_UI_Top"),
                                                 uiTools::seekNodeByName(scene.uiRoot, "Image_offer"), scene.slot(0)};
    std::vector<engine::Vec2> stillAt;
    for (const engine::Node* node : still) {
        ASSERT_NE(node, nullptr);
        stillAt.push_back(worldOf(node));
    }
    const engine::Vec2 frameAt = worldOf(boardFrame);
    const engine::Vec2 jewelAt = worldOf(jewel);
    const engine::Vec2 feelAt = worldOf(scene.clearFeel());
    const engine::Vec2 burstsAt = worldOf(scene.burstLayer());
    scene.clearFeel()->dropped(4);
    bool moved = false;
    for (int frame = 0; frame < 30; ++frame) {
        step();
        const engine::Vec2 off = worldOf(boardFrame) - frameAt;
        moved = moved || off != engine::Vec2{0, 0};
        EXPECT_EQ(worldOf(jewel) - jewelAt, off) << frame;
        EXPECT_EQ(worldOf(scene.clearFeel()) - feelAt, off) << frame << ": the flash stays on the board";
        EXPECT_EQ(worldOf(scene.burstLayer()) - burstsAt, off) << frame << ": so do the bursts";
        for (size_t i = 0; i < still.size(); ++i) EXPECT_EQ(worldOf(still[i]), stillAt[i]) << still[i]->name();
    }
    // Without this the comparisons above would also pass for a board that stood still, since each
    // offset would be zero.
    EXPECT_TRUE(moved) << "the shake ran";
}

TEST_F(ClearFeelTest, TheStreakCountsClearingDropsAndLeavesTheScoreAlone) {
    LayerMain& scene = startGame();
    // Each drop of a single cell into the gap at the row's end clears that row.
    auto dropClearing = [&](int32_t row) {
        // Fills the row, then reopens its last column: for row 3 the gap is index 3 * 8 + 7 = 31.
        auto colors = rowsFilled({row});
        colors[static_cast<size_t>(row * 8 + 7)] = 0;
        scene.setBoardColors(colors);
        scene.replaceOffer({0, rules::kNoPiece, rules::kNoPiece});
        dragSlotTo(0, cellCentre({row, 7}));
        finishClearing();
        // A line's points are credited when its popup ends, later than the clearing itself, so the
        // score is read after this extra second.
        stepSeconds(1.0f);
    };
    dropClearing(0);
    EXPECT_EQ(scene.clearFeel()->streak(), 1);
    EXPECT_TRUE(scene.clearFeel()->streakNode() == nullptr || !scene.clearFeel()->streakNode()->isVisible())
        << "one clear is no streak yet";
    // One placed cell and one cleared line make 1 + 10 = 11 points, so three such clears must
    // total 33.
    const int32_t afterOne = uiData::curScore;
    dropClearing(3);
    dropClearing(5);
    EXPECT_EQ(scene.clearFeel()->streak(), 3);
    engine::Node* notice = scene.clearFeel()->streakNode();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    engine::Node* text = uiTools::seekNodeByName(notice, "Text_streak");
    ASSERT_NE(text, nullptr);
    // The literal is split because a hex escape takes in every hex digit that follows it: joined
    // up, the 3 would become part of \x97. The two bytes are the multiplication sign in UTF-8.
    EXPECT_EQ(engine::nodeText(text).value_or(""), "STREAK \xC3\x97" "3");
    // Display only: each clear of one row scores as the first did.
    EXPECT_EQ(uiData::curScore, 3 * afterOne);

    // On an empty board a single cell completes no line, so this drop breaks the run of three and
    // there is no clearing to wait for.
    scene.setBoardColors({});
    scene.replaceOffer({0, rules::kNoPiece, rules::kNoPiece});
    dragSlotTo(0, cellCentre({4, 4}));
    stepSeconds(0.5f);
    EXPECT_EQ(scene.clearFeel()->streak(), 0);
    EXPECT_FALSE(notice->isVisible()) << "a drop that clears nothing ends the streak";
}

TEST_F(ClearFeelTest, AnEmptiedBoardIsCelebratedAndOnlyThen) {
    for (const bool leavesOne : {false, true}) {
        SCOPED_TRACE(leavesOne ? "a jewel stays" : "the board empties");
        LayerMain& scene = startGame();
        auto colors = rowsFilled({2});
        colors[2 * 8 + 7] = 0;
        // Index 6 * 8 + 1 = 49 is cell (6, 1), outside row 2, so the line still clears but a jewel
        // remains.
        if (leavesOne) colors[6 * 8 + 1] = 3;
        scene.setBoardColors(colors);
        scene.replaceOffer({0, rules::kNoPiece, rules::kNoPiece});
        dragSlotTo(0, cellCentre({2, 7}));
        finishClearing();
        step();
        EXPECT_EQ(celebratingClearBoard(scene), !leavesOne);
    }
}

// Clears in quick succession: one flash layer brightened again, one celebration started afresh
// (the frame blends the board once and draws one set of bursts), and on a screen of 1.5 pixels
// per point the shake moves the game by whole pixels only, so no image is resampled.
TEST_F(ClearFeelTest, QuickClearsShareOneFlashAndOneCelebrationAndShakeByWholePixels) {
    // Assigning the new stage directly would construct it before the old one was destroyed, so the
    // old one is released first.
    stage_.reset();  // one stage at a time
    stage_ = std::make_unique<HeadlessStage>(engine::Size{1080, 1920}, 0.25f);
    LayerMain& scene = startGame();
    ClearFeel& feel = *scene.clearFeel();
    const auto count = [&feel](auto&& is) {
        return std::count_if(feel.children().begin(), feel.children().end(),
                             [&is](const auto& child) { return is(*child); });
    };
    const auto flashes = [](const engine::Node& n) { return dynamic_cast<const engine::ColorLayer*>(&n) != nullptr; };
    const auto celebrations = [](const engine::Node& n) { return n.name() == "Node_Board_Clear"; };
    const engine::Vec2 base = scene.boardLayer()->position();
    feel.dropped(1);
    step(5);
    feel.dropped(4);
    feel.boardCleared();
    step(10);
    feel.boardCleared();
    // Counted straight after the second boardCleared(), before another frame could tidy up a
    // duplicate.
    EXPECT_EQ(count(flashes), 1);
    EXPECT_EQ(count(celebrations), 1);
    // 1080 pixels across the 720-point design give 1.5. Whole-pixel offsets are therefore
    // multiples of 2/3 point: a shift of 2 points is 3 pixels and passes, while 1 point is 1.5
    // pixels and fails.
    constexpr float kPixelsPerPoint = 1.5f;
    bool moved = false;
    for (int frame = 0; frame < 30; ++frame) {
        step();
        const engine::Vec2 off = (scene.boardLayer()->position() - base) * kPixelsPerPoint;
        moved = moved || off != engine::Vec2{0, 0};
        EXPECT_NEAR(off.x, std::round(off.x), 1e-3f) << frame;
        EXPECT_NEAR(off.y, std::round(off.y), 1e-3f) << frame;
    }
    EXPECT_TRUE(moved) << "the shake ran";
    // Waits for the flash to end, but for 60 more frames at most, so an endless flash fails the
    // check below instead of hanging the test. A hidden layer that is still attached counts as
    // ended.
    for (int frame = 0; frame < 60 && count([](const engine::Node& n) {
                                         return dynamic_cast<const engine::ColorLayer*>(&n) && n.isVisible();
                                     }) > 0;
         ++frame)
        step();
    EXPECT_EQ(count([](const engine::Node& n) { return dynamic_cast<const engine::ColorLayer*>(&n) && n.isVisible(); }), 0)
        << "the flash ends";
}

}  // namespace

namespace {

int particleEmittersUnder(const engine::Node& node) {
    int count = dynamic_cast<const engine::ParticleEmitter*>(&node) ? 1 : 0;
    for (const auto& child : node.children()) count += particleEmittersUnder(*child);
    return count;
}

engine::ParticleEmitter* firstEmitterUnder(engine::Node& node) {
    if (auto* emitter = dynamic_cast<engine::ParticleEmitter*>(&node)) return emitter;
    for (const auto& child : node.children()) {
        if (auto* emitter = firstEmitterUnder(*child)) return emitter;
    }
    return nullptr;
}

// The longest life a particle of the explosion's first emitter may have with full motion.
float longestFullMotionLife() {
    uiData::accessibility.reducedMotion = false;
    engine::RefPtr<ObjEffectExp> explosion = ObjEffectExp::create(1);
    const engine::Spread life = firstEmitterUnder(*explosion)->simulation().description().life;
    // Lives spread around the mean by up to the variance, so the sum is the upper limit.
    return life.mean + life.variance;
}

TEST_F(ClearFeelTest, ReducedMotionShowsPraiseAtRestAndExplosionsWithFewerShorterParticles) {
    LayerMain& scene = startGame();
    // Taken before the loop, because the measurement switches reduced motion off and would undo a
    // case's own setting.
    const float fullLife = longestFullMotionLife();
    struct Case {
        bool reduced;
        float scaleAtOnce;
        int bannerEmitters;
        int explosionEmitters;
        float longestLife;
    };
    for (const Case c : {Case{false, 0.0f, 1, 2, fullLife}, Case{true, 1.0f, 0, 1, fullLife / 2}}) {
        SCOPED_TRACE(c.reduced ? "reduced motion" : "full motion");
        uiData::accessibility.reducedMotion = c.reduced;
        scene.addShowAchieveRate("res/Node_Add_Cool.csb");
        engine::Node* banner = scene.getChildByTag(LayerMain::kPraiseBannerTag);
        ASSERT_NE(banner, nullptr);
        EXPECT_FLOAT_EQ(banner->scaleX(), c.scaleAtOnce) << "a bouncing banner grows from nothing";
        EXPECT_EQ(particleEmittersUnder(*banner), c.bannerEmitters);
        // The banner is removed within this time, so its pointer must not be used afterwards, and
        // the next case finds its own banner under the same tag.
        stepSeconds(1.5f);
        EXPECT_EQ(scene.getChildByTag(LayerMain::kPraiseBannerTag), nullptr) << "gone in either case";

        engine::RefPtr<ObjEffectExp> explosion = ObjEffectExp::create(1);
        ASSERT_TRUE(explosion);
        EXPECT_EQ(particleEmittersUnder(*explosion), c.explosionEmitters);
        engine::ParticleEmitter* emitter = firstEmitterUnder(*explosion);
        ASSERT_NE(emitter, nullptr);
        // The test does not add the explosion to the scene, so stepping the stage would not
        // advance it; its emitter is updated by hand to produce particles.
        emitter->update(0.2f);
        ASSERT_FALSE(emitter->simulation().particles().empty());
        for (const engine::Particle& particle : emitter->simulation().particles()) {
            EXPECT_LE(particle.life, c.longestLife + 1e-4f);
        }
    }
}

}  // namespace
