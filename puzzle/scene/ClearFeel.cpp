#include "puzzle/scene/ClearFeel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "app/MusicHelper.h"
#include "data/uiData.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Easing.h"
#include "engine/core/InstantActions.h"
#include "engine/render/ColorLayer.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/Timeline.h"
#include "engine/ui/WidgetText.h"
#include "screens/base/uiTools.h"

namespace {

constexpr float kShakeSeconds = 0.22f;
constexpr float kShakeHz = 19.0f;
constexpr float kFlashSeconds = 0.3f;
constexpr float kCalmFlashSeconds = 0.6f;
// The board-clear flash is brightest at once and over in a third of a second: its fading tail
// only veils the celebration's words. Reduced motion fades a fainter one more slowly.
constexpr float kBoardClearFlashSeconds = 0.35f;
constexpr float kCalmBoardClearFlashSeconds = 0.7f;
constexpr uint8_t kBoardClearFlash = 200;
// Between the board and the tray: above the board the score plate would hide it.
constexpr float kStreakBelowBoard = 38;
constexpr float kBoardClearSeconds = 1.8f;
// A streak notice at two consecutive clearing drops and up; its sound rises with it.
constexpr int32_t kFirstShownStreak = 2;
constexpr std::array<const char*, 4> kStreakSounds{"sound/exp5/combo.ogg", "sound/exp5/combo1.ogg",
                                                   "sound/exp5/combo6.ogg", "sound/exp5/combo11.ogg"};
constexpr const char* kBoardClearSound = "sound/pop_star.mp3";

constexpr int kBoardClearTag = 1;
// Below this opacity (of 255) the flash is hidden.
constexpr uint8_t kFaintestFlash = 10;

// An offset in whole screen pixels. Moved by a fraction of a pixel, every image of the game
// would land on a new pixel size and be resampled; moved by whole pixels it is only copied
// elsewhere.
engine::Vec2 wholePixels(engine::Vec2 offset) {
    const float perPoint = std::fabs(engine::Director::shared().designToPixelTransform().a);
    if (!(perPoint > 0)) return offset;
    return {std::round(offset.x * perPoint) / perPoint, std::round(offset.y * perPoint) / perPoint};
}

bool calm() {
    return uiData::accessibility.reducedMotion;
}

// The zooming timeline of a notice, or (reduced motion) the notice at rest.
void present(engine::Node* node, const char* file) {
    if (!calm()) {
        uiTools::playTimeLineAni(node, file, false);
        return;
    }
    node->setScale(1.0f);
    for (const auto& child : node->children()) child->setScale(1.0f);
}

}  // namespace

engine::RefPtr<ClearFeel> ClearFeel::create(const rules::BoardGeometry& geometry) {
    return engine::createInitialised<ClearFeel>(geometry);
}

bool ClearFeel::init(const rules::BoardGeometry& geometry) {
    if (!Node::init()) return false;
    const rules::Point topLeft = rules::cellCenter(geometry, {0, 0});
    const rules::Point bottomRight = rules::cellCenter(geometry, {rules::kBoardRows - 1, rules::kBoardCols - 1});
    const double halfW = geometry.engineSpaceW / 2.0;
    const double halfH = geometry.engineSpaceH / 2.0;
    board_ = {{static_cast<float>(std::min(topLeft.x, bottomRight.x) - halfW),
               static_cast<float>(std::min(topLeft.y, bottomRight.y) - halfH)},
              {static_cast<float>(std::abs(bottomRight.x - topLeft.x) + 2 * halfW),
               static_cast<float>(std::abs(bottomRight.y - topLeft.y) + 2 * halfH)}};
    scheduleUpdate();
    return true;
}

void ClearFeel::shakeAlong(std::initializer_list<engine::Node*> nodes) {
    stopShake();
    shaken_.clear();
    for (engine::Node* node : nodes)
        if (node) shaken_.push_back({engine::RefPtr<engine::Node>(node), {}});
}

float ClearFeel::shakeAmplitude(int32_t lines) {
    if (lines <= 0) return 0;
    return 5.0f + 4.0f * static_cast<float>(std::min(lines, 4) - 1);
}

uint8_t ClearFeel::flashOpacity(int32_t lines) {
    if (lines <= 0) return 0;
    return static_cast<uint8_t>(70 + 35 * (std::min(lines, 4) - 1));
}

void ClearFeel::dropped(int32_t lines) {
    if (lines <= 0) {
        streak_ = 0;
        hideStreak();
        return;
    }
    ++streak_;
    flash(calm() ? static_cast<uint8_t>(flashOpacity(lines) / 3) : flashOpacity(lines),
          calm() ? kCalmFlashSeconds : kFlashSeconds);
    if (!calm()) startShake(shakeAmplitude(lines));
    if (streak_ >= kFirstShownStreak) showStreak();
}

void ClearFeel::boardCleared() {
    flash(calm() ? kBoardClearFlash / 3 : kBoardClearFlash, calm() ? kCalmBoardClearFlashSeconds : kBoardClearFlashSeconds);
    if (!calm()) startShake(shakeAmplitude(4));
    MusicHelper::shared()->playEffect(kBoardClearSound);
    engine::RefPtr<engine::Node> notice = engine::SceneLoader::load(kBoardClearFile);
    if (!notice) return;
    notice->setPosition(board_.origin.x + board_.size.width / 2, board_.origin.y + board_.size.height / 2);
    if (calm()) {
        // Still words, no bursts of light.
        for (const auto& child : std::vector(notice->children().begin(), notice->children().end()))
            if (child->name().starts_with("Particle")) child->removeFromParent(true);
    }
    // One celebration at a time: a board cleared again while the last one still shows
    // starts afresh instead of piling a second set of words and bursts on top.
    removeChildByTag(kBoardClearTag);
    addChild(notice, 2, kBoardClearTag);
    present(notice.get(), kBoardClearFile);
    notice->runAction(engine::Sequence::create(
        {engine::DelayTime::create(kBoardClearSeconds), engine::FadeOut::create(0.3f), engine::RemoveSelf::create()}));
}

void ClearFeel::reset() {
    streak_ = 0;
    hideStreak();
    stopShake();
    if (flash_) {
        flash_->stopAllActions();
        flash_->setVisible(false);
    }
}

void ClearFeel::flash(uint8_t opacity, float seconds) {
    if (opacity == 0) return;
    // One flash layer at a time: a clear during a flash brightens it again, and the frame
    // blends the board once, not once per clear.
    if (!flash_) {
        flash_ = engine::ColorLayer::create({255, 250, 235, 255}, board_.size);
        flash_->setAnchorPoint({0, 0});
        flash_->setPosition(board_.origin);
        flash_->setVisible(false);
        addChild(flash_, 0);
    }
    flash_->stopAllActions();
    flash_->setOpacity(flash_->isVisible() ? std::max(opacity, flash_->opacity()) : opacity);
    flash_->setVisible(true);
    flash_->runAction(engine::easeSineOut(engine::FadeTo::create(seconds, 0)));
}

void ClearFeel::startShake(float amplitude) {
    if (!isShaking()) {
        base_ = position();
        for (Shaken& s : shaken_) s.base = s.node->position();
    }
    shakeAmplitude_ = std::max(amplitude, isShaking() ? shakeAmplitude_ : 0.0f);
    shakeLeft_ = kShakeSeconds;
}

void ClearFeel::stopShake() {
    if (isShaking()) shakeTo({0, 0});
    shakeLeft_ = 0;
}

void ClearFeel::shakeTo(engine::Vec2 offset) {
    setPosition(base_ + offset);
    for (Shaken& s : shaken_) s.node->setPosition(s.base + offset);
}

void ClearFeel::update(float dt) {
    // The fade's last frames are too faint to see but would still blend the whole board.
    if (flash_ && flash_->isVisible() && flash_->opacity() < kFaintestFlash) {
        flash_->stopAllActions();
        flash_->setVisible(false);
    }
    if (!isShaking()) return;
    if (shakeLeft_ <= dt || calm()) {
        stopShake();
        return;
    }
    shakeLeft_ -= dt;
    // A fixed, fading wobble: the same every time, and no draw from any random stream.
    const float t = kShakeSeconds - shakeLeft_;
    const float fade = shakeLeft_ / kShakeSeconds;
    const float phase = 2 * std::numbers::pi_v<float> * kShakeHz * t;
    const float reach = shakeAmplitude_ * fade * fade;
    shakeTo(wholePixels({reach * std::sin(phase), 0.6f * reach * std::cos(1.3f * phase)}));
}

void ClearFeel::showStreak() {
    if (!streakNode_) {
        streakNode_ = engine::SceneLoader::load(kStreakFile);
        if (!streakNode_) return;
        streakNode_->setPosition(board_.origin.x + board_.size.width / 2, board_.minY() - kStreakBelowBoard);
        addChild(streakNode_, 1);
    }
    streakNode_->stopAllActions();
    streakNode_->setVisible(true);
    streakNode_->setOpacity(255);
    engine::setNodeText(uiTools::seekNodeByName(streakNode_.get(), "Text_streak"),
                        "STREAK \xC3\x97" + std::to_string(streak_));
    present(streakNode_.get(), kStreakFile);
    const size_t level = static_cast<size_t>(std::min<int32_t>(streak_ - kFirstShownStreak,
                                                               static_cast<int32_t>(kStreakSounds.size()) - 1));
    MusicHelper::shared()->playEffect(kStreakSounds[level]);
}

void ClearFeel::hideStreak() {
    if (!streakNode_ || !streakNode_->isVisible()) return;
    streakNode_->stopAllActions();
    if (calm()) {
        streakNode_->setVisible(false);
        return;
    }
    streakNode_->runAction(engine::Sequence::create(
        {engine::FadeOut::create(0.2f), engine::CallFunc::create([node = streakNode_.get()] { node->setVisible(false); })}));
}
