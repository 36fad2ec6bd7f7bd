#pragma once
// Stand-in revive offer until the real dialog lands: the score, "watch a video" and
// "no thanks", and a countdown that declines by itself.

#include "screens/PlaceholderDialog.h"

class LayerContinueLive : public PlaceholderDialog {
public:
    /// Seconds before the offer declines itself.
    static constexpr float kCountdownSeconds = 6.0f;
    static engine::RefPtr<LayerContinueLive> create();
    ~LayerContinueLive() override;
    bool init() override;

    /// Asks for the revive video when one is ready (the dialog closes), else flashes the
    /// "no video" effect and stays.
    void ShowADContinueVideo();
    /// Hands the game back to the game scene's failure path and closes.
    void decline();

private:
    int tickSoundId_ = -1;
};
