#include "screens/base/LayerAdLoading.h"

#include "app/ADsControl.h"
#include "app/sdk/TeskSDK.h"
#include "engine/core/Actions.h"
#include "engine/core/InstantActions.h"
#include "engine/core/Log.h"
#include "screens/base/uiTools.h"

namespace {
// Without its animation the overlay still hands over after this long, so a broken content
// file can never leave the screen blocked.
constexpr float kFallbackSeconds = 0.5f;
}  // namespace

engine::RefPtr<LayerAdLoading> LayerAdLoading::create() {
    return engine::createInitialised<LayerAdLoading>();
}

bool LayerAdLoading::init() {
    if (!LayerBase::init()) return false;
    if (loadUiRoot(kSceneFile)) {
        applySafeAreaShift(SafeAreaLayout::Dialog);
        // The file's track paths start at its root, so the timeline runs there.
        timeline_ = uiTools::playTimeLineAni(uiRoot, kSceneFile, false);
    }
    if (timeline_) {
        timeline_->setLastFrameCallback([this] { EndOffAni(); });
    } else {
        engine::logLine(engine::LogLevel::Warning, "main",
                        "ad loading overlay has no animation; handing over");
        scheduleOnce([this](float) { EndOffAni(); }, kFallbackSeconds, "adLoadingFallback");
    }
    TeskSDK::loadFullAd("passlevel");
    return true;
}

void LayerAdLoading::setEndAniCallFunc(std::function<void()> callback) {
    endCallback_ = std::move(callback);
}

void LayerAdLoading::EndOffAni() {
    if (adRequested_) return;
    adRequested_ = true;
    ADsControl::getInstance()->setShowAdTime();
    TeskSDK::showFullAd("passlevel");
    if (timeline_) timeline_->clearLastFrameCallback();
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(kRemoveDelay), engine::CallFunc::create([this] { RemoveAdLoading(); })}));
}

void LayerAdLoading::RemoveAdLoading() {
    // The end callback may remove the screen holding this overlay; stay alive to the end.
    engine::RefPtr<LayerAdLoading> keep(this);
    if (endCallback_) {
        auto callback = std::move(endCallback_);
        endCallback_ = nullptr;
        callback();
    }
    TeskSDK::closeBanner();
    TeskSDK::showBanner(4);
    ADsControl::getInstance()->setCloseAdTime();
    stopAllActions();
    if (parent()) removeFromParent(true);
}
