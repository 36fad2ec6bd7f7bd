/*
 * Builds a one-screen demo of the engine: a title, a board of gems and a button that drops another
 * gem when tapped. DemoApplication's launch sets the design resolution and then creates the scene,
 * whose init adds the labels, the board, the button and a key listener. After that the listeners
 * drive it: a touch released on the button calls dropGem, which updates counter_ and adds to
 * board_ a sprite that removes itself. The listener callbacks hold a plain pointer to the scene,
 * so they must not run once it is gone.
 */
#include "engine/desktop/DemoScene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Easing.h"
#include "engine/core/FileUtils.h"
#include "engine/core/InstantActions.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/ShapeNode.h"
#include "engine/render/Sprite.h"

namespace engine {
namespace {

constexpr int kCells = 8;
constexpr float kPitch = 80;
constexpr Vec2 kBoardOrigin{40, 380};  // bottom-left corner of the board, design points
constexpr std::array<Color3B, 6> kGemColours = {Color3B{230, 60, 80}, {250, 160, 40}, {250, 220, 60},
                                                {70, 200, 110},       {60, 150, 240}, {170, 90, 230}};

// A 64 × 64 faceted gem: a bevelled square with a light top-left and a dark bottom-right.
RefPtr<Texture> makeGemTexture(Color3B base) {
    constexpr int kSize = 64;
    std::vector<std::uint8_t> pixels(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Distance to the nearest side, 0 on the outermost pixels. The bevel is the ring where
            // it is below 8, and the diagonal x + y = 64 splits that ring into its light and dark
            // halves.
            const int edge = std::min({x, y, kSize - 1 - x, kSize - 1 - y});
            float light = 1.0f;
            if (edge < 8) light = (x + y < kSize) ? 1.35f : 0.65f;          // bevel
            if (edge >= 8 && x < 28 && y < 28 && x + y < 40) light = 1.2f;  // highlight facet
            // The flat 30 applies to the light bevel alone and lifts dark channels that scaling
            // barely moves: 60 becomes 81 + 30 = 111. The clamp matters because 250 would reach
            // 367, which does not fit in a byte.
            const auto channel = [&](std::uint8_t c) {
                return static_cast<std::uint8_t>(
                    std::clamp(c * light + (light > 1.3f ? 30.0f : 0.0f), 0.0f, 255.0f));
            };
            std::uint8_t* p = &pixels[(y * kSize + x) * 4];
            // True for just the four corner pixels, which become transparent.
            const bool corner = edge == 0 && (x == y || x + y == kSize - 1);
            p[0] = channel(base.r);
            p[1] = channel(base.g);
            p[2] = channel(base.b);
            p[3] = corner ? 0 : 255;
        }
    }
    return Texture::fromPixels(kSize, kSize, pixels.data());
}

// Rows count down from the top while y grows upwards, hence the subtraction from kCells. Cell (0,
// 0) is centred at x = 40 + 40 = 80 and y = 380 + 600 = 980.
Vec2 cellCentre(int row, int column) {
    return {kBoardOrigin.x + kPitch * (column + 0.5f), kBoardOrigin.y + kPitch * (kCells - row - 0.5f)};
}

}  // namespace

RefPtr<DemoScene> DemoScene::create() {
    return createInitialised<DemoScene>();
}

bool DemoScene::init() {
    if (!Scene::init()) return false;
    const Size visible = Director::shared().visibleSize();
    addChild(ColorLayer::createGradient({36, 28, 72, 255}, {10, 12, 28, 255}), -10);

    RefPtr<Label> title = Label::create({.text = "Shardline",
                                         .fontSize = 84,
                                         .color = {255, 236, 190, 255},
                                         .outlineColor = Color4B{120, 50, 20, 255},
                                         .outlineWidth = 3,
                                         .shadowColor = Color4B{0, 0, 0, 140},
                                         .shadowOffset = {4, -4}});
    title->setPosition(visible.width / 2, visible.height - 140);
    // The title starts small so that the action below has something to grow from; its easing
    // overshoots full size before settling.
    title->setScale(0.3f);
    title->runAction(easeBackOut(ScaleTo::create(0.6f, 1.0f)));
    addChild(title, 5);
    RefPtr<Label> subtitle =
        Label::create({.text = "engine demo: tap the button", .fontSize = 30, .color = {200, 200, 230, 255}});
    subtitle->setPosition(visible.width / 2, visible.height - 230);
    addChild(subtitle, 5);

    addBoard();
    addButton();

    counter_ = Label::create("Gems dropped: 0", 30);
    counter_->setPosition(visible.width / 2, 160);
    addChild(counter_, 5);
    note_ = Label::create("", 26);
    note_->setPosition(visible.width / 2, 110);
    note_->setTextColor({255, 200, 120, 255});
    addChild(note_, 5);

    RefPtr<KeyboardListener> keys = KeyboardListener::create();
    keys->onKeyReleased = [this](KeyCode key) {
        if (key != KeyCode::Back) return;
        note_->setString("Back key: a game would save and quit here");
        // An earlier key press may have left a fade running or the label fully transparent.
        // Stopping the actions and restoring the opacity lets the new message show for its whole
        // two seconds.
        note_->stopAllActions();
        note_->setOpacity(255);
        note_->runAction(Sequence::create({DelayTime::create(2.0f), FadeOut::create(0.5f)}));
    };
    Director::shared().input().addKeyboardListener(keys, this);
    return true;
}

void DemoScene::addBoard() {
    board_ = Node::create();
    addChild(board_);
    RefPtr<ShapeNode> frame = ShapeNode::create();
    // The backing reaches 12 points past the 640-point grid on each side, giving a 664-point
    // square whose corner is at (28, 368).
    frame->addRoundedRect({kBoardOrigin - Vec2{12, 12}, {kPitch * kCells + 24, kPitch * kCells + 24}}, 24,
                          {20, 22, 48, 235});
    for (int r = 0; r < kCells; ++r) {
        for (int c = 0; c < kCells; ++c) {
            const Vec2 centre = cellCentre(r, c);
            frame->addRoundedRect({centre - Vec2{36, 36}, {72, 72}}, 10, {46, 50, 92, 255});
        }
    }
    board_->addChild(frame);

    // A diagonal band of gems flies in from above, one after another.
    int order = 0;
    for (int r = 0; r < kCells; ++r) {
        for (int c = 0; c < kCells; ++c) {
            // Rows 0 to 2 stay clear of these gems because dropGem aims there. The rest of the
            // test picks 13 cells, so with 0.04 s between starts the last gem sets off at 0.48 s
            // and lands at 1.18 s.
            if ((r + c) % 3 != 0 || r < 3) continue;
            RefPtr<Sprite> gem =
                Sprite::createWithTexture(makeGemTexture(kGemColours[(r * 5 + c) % kGemColours.size()]));
            const Vec2 target = cellCentre(r, c);
            gem->setPosition(target.x, target.y + 900);
            // Stretches the 64-pixel texture to the 72-point panel drawn for each cell.
            gem->setScale(72.0f / 64.0f);
            gem->runAction(Sequence::create(
                {DelayTime::create(0.04f * order++), easeBounceOut(MoveTo::create(0.7f, target))}));
            board_->addChild(gem, 1);
        }
    }
    RefPtr<Sprite> pulse = Sprite::createWithTexture(makeGemTexture(kGemColours[4]));
    pulse->setPosition(cellCentre(1, 3));
    pulse->setScale(72.0f / 64.0f);
    // The second half returns to the scale the sprite was given above, so each repeat begins where
    // the last one ended, without a jump.
    pulse->runAction(RepeatForever::create(Sequence::create({
        EaseAction::create(ScaleTo::create(0.5f, 1.3f), Easing::SineInOut),
        EaseAction::create(ScaleTo::create(0.5f, 72.0f / 64.0f), Easing::SineInOut),
    })));
    board_->addChild(pulse, 2);
}

void DemoScene::addButton() {
    button_ = Node::create();
    button_->setContentSize({320, 96});
    button_->setAnchorPoint({0.5f, 0.5f});
    button_->setPosition(Director::shared().visibleSize().width / 2, 270);
    RefPtr<ShapeNode> face = ShapeNode::create();
    // The darker rectangle sits 6 points lower, so only a strip of it shows beneath the face, like
    // the button's thickness.
    face->addRoundedRect({{0, -6}, {320, 96}}, 30, {20, 90, 60, 255});
    face->addRoundedRect({{0, 0}, {320, 96}}, 30, {60, 200, 120, 255});
    button_->addChild(face);
    RefPtr<Label> caption = Label::create({.text = "Drop a gem",
                                           .fontSize = 38,
                                           .color = {255, 255, 255, 255},
                                           .shadowColor = Color4B{0, 60, 30, 200}});
    caption->setPosition(160, 48);
    button_->addChild(caption);
    addChild(button_, 4);

    RefPtr<TouchListener> touch = TouchListener::create();
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [this](Touch& t) {
        // Refusing a touch outside the button leaves it for the listeners behind. One that lands
        // inside is claimed, and being swallowed it goes no further.
        if (!button_->hitTest(t.location)) return false;
        button_->stopAllActions();
        button_->runAction(ScaleTo::create(0.08f, 0.92f));
        return true;
    };
    touch->onTouchEnded = [this](Touch& t) {
        // The press animation may still be running after a quick tap, and it would compete with
        // the release animation for the same scale.
        button_->stopAllActions();
        button_->runAction(easeBackOut(ScaleTo::create(0.2f, 1.0f)));
        // The finger has to lift over the button for a gem to drop; sliding off first only
        // restores the size.
        if (button_->hitTest(t.location)) dropGem();
    };
    touch->onTouchCancelled = [this](Touch&) { button_->setScale(1.0f); };
    Director::shared().input().addTouchListener(touch, button_.get());
}

Vec2 DemoScene::buttonCentre() const {
    return button_->position();
}

void DemoScene::dropGem() {
    ++dropped_;
    counter_->setString("Gems dropped: " + std::to_string(dropped_));
    // Walk the top rows in a fixed order so a run is reproducible.
    const int slot = (dropped_ * 5) % (3 * kCells);
    const Vec2 target = cellCentre(slot / kCells, slot % kCells);
    RefPtr<Sprite> gem =
        Sprite::createWithTexture(makeGemTexture(kGemColours[dropped_ % kGemColours.size()]));
    gem->setPosition(target.x, target.y + 500);
    gem->setScale(72.0f / 64.0f);
    gem->setOpacity(0);
    // The fade-in and the fall run together for 0.6 s, then come the wait and the fade-out, so the
    // sprite leaves the board after about 2.5 s. RemoveSelf has to stay last, or dropped gems
    // would pile up unseen.
    gem->runAction(
        Sequence::create({Spawn::create({FadeIn::create(0.2f), easeBounceOut(MoveTo::create(0.6f, target))}),
                          DelayTime::create(1.5f), FadeOut::create(0.4f), RemoveSelf::create()}));
    board_->addChild(gem, 3);
}

bool DemoApplication::launch() {
    Director& director = Director::shared();
    const Size screen = director.frameSize();
    // Compares height / width with 1280 / 720 by cross-multiplying, which avoids a division. A
    // 1080 × 1920 screen gives 1382400 on both sides and so counts as taller.
    const bool taller = screen.height * 720 >= screen.width * 1280;
    director.setDesignResolution(720, 1280,
                                 taller ? ResolutionPolicy::FixedWidth : ResolutionPolicy::FixedHeight);
    director.setFrameInterval(1.0f / 60.0f);
    FileUtils::shared().addSearchPath("res");
    // Created only after the resolution is set, because init places its nodes from the visible
    // size.
    RefPtr<DemoScene> scene = DemoScene::create();
    if (!scene) return false;
    director.runWithScene(scene);
    return true;
}

void DemoApplication::didEnterBackground() {
    Director::shared().stopFrameLoop();
}

// Restarts the loop that didEnterBackground stopped; neither method touches the scene itself.
void DemoApplication::willEnterForeground() {
    Director::shared().startFrameLoop();
}

}  // namespace engine
