#pragma once
// The desktop stand-in's ads drawn with engine nodes above whatever scene is running.

#include <functional>

#include "app/sdk/DesktopSdk.h"
#include "engine/core/Node.h"

/// A banner strip along the bottom, a full-screen ad that a tap closes, and a rewarded video
/// whose countdown the player can watch to the end or cut short with its close button. The
/// nodes sit on one root that a frame hook keeps at the top of the running scene, also across
/// scene changes; ads swallow every touch while they are up. Main thread only.
class DesktopAdOverlay final : public DesktopAdPresenter {
public:
    /// Above every z-order the game uses.
    static constexpr int kOverlayZOrder = 1 << 30;
    /// Where the rewarded video's close button answers, in design points from the top right.
    static constexpr float kCloseButtonSize = 120;

    DesktopAdOverlay();
    ~DesktopAdOverlay() override;
    DesktopAdOverlay(const DesktopAdOverlay&) = delete;
    DesktopAdOverlay& operator=(const DesktopAdOverlay&) = delete;

    void setBannerVisible(bool visible) override;
    void showFullAd() override;
    void playRewardVideo(int seconds, std::function<void(bool watched)> finished) override;

    /// The root the ads hang from (tests and screenshots look at it).
    engine::Node* root() const { return root_.get(); }
    /// Where the close button of a rewarded video sits, in design points (its centre).
    static engine::Vec2 closeButtonCentre();

private:
    void keepOnTop();

    engine::RefPtr<engine::Node> root_;
    engine::RefPtr<engine::Node> banner_;
    int frameHook_ = 0;
};
