#pragma once
// The overlay put over a screen before a full-screen ad: it blocks input, asks the SDK to
// load the ad, plays its short animation, shows the ad, then removes itself and hands over.

#include <functional>

#include "engine/ui/Timeline.h"
#include "screens/base/LayerBase.h"

/// Created over the current screen at kOverlayZOrder (the creator adds it and sets the end
/// callback). Its touch listener claims every touch, so nothing beneath it can be touched.
class LayerAdLoading : public LayerBase {
public:
    static constexpr const char* kSceneFile = "res/ui_ad_loading/Scene_AD_Loading.csb";
    /// Seconds between asking for the ad and removing the overlay.
    static constexpr float kRemoveDelay = 0.04f;

    static engine::RefPtr<LayerAdLoading> create();
    bool init() override;

    /// Stores the callback run once when the overlay removes itself, replacing any earlier one.
    void setEndAniCallFunc(std::function<void()> callback);
    /// The animation reached its last frame: the ad is asked for, removal follows shortly.
    void EndOffAni();
    /// Runs the end callback (once), restores the banner, clears the ad mark and leaves the
    /// parent, if it still has one.
    void RemoveAdLoading();

private:
    engine::Timeline* timeline_ = nullptr;  // runs on uiRoot, which owns it
    std::function<void()> endCallback_;
    bool adRequested_ = false;
};
