#include "app/sdk/DesktopAdOverlay.h"

#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/TouchListener.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/Label.h"
#include "engine/render/ShapeNode.h"

namespace {

constexpr float kBannerHeight = 100;
constexpr engine::Color4B kBannerColour{34, 38, 52, 235};
constexpr engine::Color4B kPanelColour{12, 14, 24, 240};
constexpr engine::Color4B kAccent{255, 196, 64, 255};
constexpr engine::Color4B kText{240, 240, 245, 255};
constexpr engine::Color4B kCloseColour{90, 94, 110, 255};

engine::Size visibleSize() {
    return engine::Director::shared().visibleSize();
}

engine::RefPtr<engine::Label> makeLabel(std::string text, float size, engine::Color4B colour,
                                        engine::Vec2 at) {
    auto label = engine::Label::create({.text = std::move(text),
                                        .fontSize = size,
                                        .color = colour,
                                        .alignment = engine::TextAlignment::Center,
                                        .shadowColor = engine::Color4B{0, 0, 0, 160}});
    label->setPosition(at);
    return label;
}

// A full-screen panel with a title that claims and swallows every touch. `onTap` gets each
// touch that ends on it, with the panel, and may remove the panel.
engine::RefPtr<engine::ColorLayer> makePanel(const char* title,
                                             std::function<void(engine::Node& panel, engine::Touch&)> onTap) {
    const engine::Size size = visibleSize();
    auto panel = engine::ColorLayer::create(kPanelColour, size);
    panel->addChild(makeLabel(title, 52, kAccent, {size.width / 2, size.height / 2 + 80}));
    auto listener = engine::TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch&) { return true; };
    // The listener goes with the panel, so the raw pointer never outlives it.
    engine::Node* self = panel.get();
    listener->onTouchEnded = [self, onTap = std::move(onTap)](engine::Touch& touch) { onTap(*self, touch); };
    engine::Director::shared().input().addTouchListener(listener, self);
    return panel;
}

// What a rewarded video in progress needs once its panel is gone.
struct RewardPlay {
    std::function<void(bool)> finished;
    int secondsLeft = 0;
    bool done = false;

    void finish(engine::Node& panel, bool watched) {
        if (done) return;
        done = true;
        auto report = std::move(finished);
        engine::RefPtr<engine::Node> keep(&panel);  // the report may run after the panel left
        panel.removeFromParent();
        report(watched);
    }
};

// The ads' root moves from scene to scene (keepOnTop). A scene being replaced cleans up its
// children before the move, which would drop the ads' touch listeners and the video's
// countdown and leave an ad that can no longer be closed; the root therefore skips that
// clean-up (its nodes still lose listeners and timers when they are destroyed).
class OverlayRoot final : public engine::Node {
public:
    void cleanup() override {}
};

std::string countdownText(int seconds) {
    return "Reward in " + std::to_string(seconds) + " s";
}

}  // namespace

DesktopAdOverlay::DesktopAdOverlay() : root_(engine::createInitialised<OverlayRoot>()) {
    root_->setContentSize(visibleSize());
    frameHook_ = engine::Director::shared().addFrameHook([this](float) { keepOnTop(); });
}

DesktopAdOverlay::~DesktopAdOverlay() {
    engine::Director::shared().removeFrameHook(frameHook_);
    root_->removeFromParent();
}

engine::Vec2 DesktopAdOverlay::closeButtonCentre() {
    const engine::Size size = visibleSize();
    return {size.width - kCloseButtonSize / 2, size.height - kCloseButtonSize / 2};
}

void DesktopAdOverlay::keepOnTop() {
    engine::Scene* scene = engine::Director::shared().runningScene();
    if (!scene || root_->parent() == scene) return;
    root_->removeFromParent(false);  // root_ keeps it alive in between
    scene->addChild(root_.get(), kOverlayZOrder);
}

void DesktopAdOverlay::setBannerVisible(bool visible) {
    if (visible == static_cast<bool>(banner_)) return;
    if (!visible) {
        banner_->removeFromParent();
        banner_ = nullptr;
        return;
    }
    const engine::Size size = visibleSize();
    banner_ = engine::ColorLayer::create(kBannerColour, {size.width, kBannerHeight});
    banner_->addChild(
        makeLabel("AD  banner of the desktop stand-in", 28, kText, {size.width / 2, kBannerHeight / 2}));
    root_->addChild(banner_.get(), 0);
    keepOnTop();
}

void DesktopAdOverlay::showFullAd() {
    const engine::Size size = visibleSize();
    // On a phone a full-screen ad covers the app, which goes to the background until it closes:
    // the game behind it waits (its "GO!" plays after the ad, not under it).
    engine::Application* app = engine::Application::current();
    if (app) app->didEnterBackground();
    auto panel = makePanel("Full-screen ad", [app](engine::Node& self, engine::Touch&) {
        self.removeFromParent();
        if (app && app == engine::Application::current()) app->willEnterForeground();
    });
    panel->addChild(
        makeLabel("Desktop stand-in. Tap to close.", 28, kText, {size.width / 2, size.height / 2 - 20}));
    root_->addChild(panel.get(), 1);
    keepOnTop();
}

void DesktopAdOverlay::playRewardVideo(int seconds, std::function<void(bool watched)> finished) {
    auto play = std::make_shared<RewardPlay>();
    play->finished = std::move(finished);
    play->secondsLeft = seconds;
    const engine::Size size = visibleSize();
    const engine::Vec2 close = closeButtonCentre();
    auto panel = makePanel("Rewarded video", [play, close](engine::Node& self, engine::Touch& touch) {
        const engine::Vec2 d = touch.location - close;
        if (d.x * d.x + d.y * d.y <= kCloseButtonSize * kCloseButtonSize / 4) play->finish(self, false);
    });
    auto countdown = makeLabel(countdownText(seconds), 36, kText, {size.width / 2, size.height / 2 - 20});
    panel->addChild(countdown.get());
    panel->addChild(
        makeLabel("Watch to the end for the reward", 24, kText, {size.width / 2, size.height / 2 - 90}));
    auto closeButton = engine::ShapeNode::create();
    closeButton->addCircle(close, kCloseButtonSize / 2 - 24, kCloseColour);
    closeButton->addLine(close + engine::Vec2{-16, -16}, close + engine::Vec2{16, 16}, 5, kText);
    closeButton->addLine(close + engine::Vec2{-16, 16}, close + engine::Vec2{16, -16}, 5, kText);
    panel->addChild(closeButton.get());
    engine::Node* self = panel.get();
    engine::Label* label = countdown.get();
    panel->schedule(
        [play, self, label](float) {
            if (--play->secondsLeft > 0) {
                label->setString(countdownText(play->secondsLeft));
            } else {
                play->finish(*self, true);
            }
        },
        1.0f, "countdown");
    root_->addChild(self, 1);
    keepOnTop();
    if (seconds <= 0) play->finish(*self, true);
}
