/*
 * Runs the revive offer from its opening to one of two endings. init ties the countdown's last
 * frame to EndOfTimeAni, which declines just as the first button does; the second button asks for
 * a video and, if one is ready, closes the dialog without calling onDeclined_. The ticking sound
 * starts with the dialog, and both endings stop it through stopTickSound.
 */
#include "screens/LayerContinueLive.h"

#include <string>

#include "app/ADsControl.h"
#include "app/MusicHelper.h"
#include "app/sdk/TeskSDK.h"
#include "data/uiData.h"
#include "engine/core/Log.h"
#include "screens/base/ObjEffectExp.h"
#include "screens/base/uiTools.h"

namespace {
constexpr float kOpenSeconds = 0.5f;
constexpr int kEffectZ = 2;
constexpr std::size_t kDeclineIndex = 0;
constexpr std::size_t kVideoIndex = 1;
}  // namespace

engine::RefPtr<LayerContinueLive> LayerContinueLive::create() {
    return engine::createInitialised<LayerContinueLive>();
}

bool LayerContinueLive::init() {
    if (!LayerBase::init() || !loadUiRoot(kSceneFile)) return false;
    countdownTimeline_ = uiTools::playTimeLineAni(uiRoot, kSceneFile, true);
    if (!countdownTimeline_) {
        // Without its countdown the offer would wait for ever.
        engine::logLine(engine::LogLevel::Error, "main", "revive offer has no countdown");
        return false;
    }
    countdownTimeline_->setLastFrameCallback([this] { EndOfTimeAni(); });
    applySafeAreaShift(SafeAreaLayout::Dialog);

    scoreLabel_ = dynamic_cast<engine::NumberLabel*>(uiChild("AtlasLabel_Score"));
    updateShowScore();
    if (!addItemButton("Button_0") || !addItemButton("Button_1")) return false;

    scheduleUpdate();
    uiTools::uiOpenEffect(uiRoot, nullptr, kOpenSeconds);
    // Started last, after the checks that can fail, so a dialog that is refused leaves no ticking
    // behind.
    tickSoundId_ = MusicHelper::shared()->playEffect(kTickSound, true);
    return true;
}

void LayerContinueLive::update(float) {
    updateShowScore();
}

void LayerContinueLive::onExit() {
    // However the dialog goes, the ticking must not outlive it.
    stopTickSound();
    LayerBase::onExit();
}

void LayerContinueLive::updateShowScore() {
    if (scoreLabel_) scoreLabel_->setString(std::to_string(uiData::curScore));
}

// An id of −1 means no sound is held, so the overlapping calls from the video path, decline and
// onExit do nothing after the first.
void LayerContinueLive::stopTickSound() {
    if (tickSoundId_ == -1) return;
    MusicHelper::shared()->stopEffect(tickSoundId_);
    tickSoundId_ = -1;
}

void LayerContinueLive::menuItemsCallback(engine::Node* sender, touchType type) {
    if (type == touchType::Began) playClickSound();
    if (type != touchType::Ended) return;
    switch (itemIndexOf(sender)) {
        case kDeclineIndex:
            decline();
            break;
        case kVideoIndex:
            watchVideo(sender);
            break;
        default:
            break;
    }
}

void LayerContinueLive::EndOfTimeAni() {
    // Unhooked first, so that reaching the last frame again cannot decline a second time.
    countdownTimeline_->clearLastFrameCallback();
    decline();
}

void LayerContinueLive::decline() {
    // Keeps the dialog alive to the end of this method, even if the callback or the removal drops
    // the last other reference.
    engine::RefPtr<LayerContinueLive> keep(this);
    stopTickSound();
    if (onDeclined_ && parent()) onDeclined_();
    // The parent is checked again because onDeclined_ may already have removed the dialog.
    if (parent()) removeFromParent(true);
}

void LayerContinueLive::watchVideo(engine::Node* button) {
    if (TeskSDK::hasRewardAd()) {
        stopTickSound();
        ShowADContinueVideo();
        return;
    }
    // No video: say so on the button; the countdown runs on and the button may be pressed again.
    if (auto flash = ObjEffectExp::create(kNoVideoEffectType); flash && button->parent()) {
        // The flash joins the button's own parent, so the button's position can be used unchanged.
        flash->setPosition(button->position());
        button->parent()->addChild(flash.get(), kEffectZ);
    }
}

void LayerContinueLive::ShowADContinueVideo() {
    engine::RefPtr<LayerContinueLive> keep(this);
    stopTickSound();
    ADsControl::getInstance()->setShowAdTime();
    TeskSDK::showRewardAd("default", kReviveRewardId);
    // Closes without onDeclined_, which would end the game before the video's outcome is known.
    if (parent()) removeFromParent(true);
}
