#include "screens/LayerContinueLive.h"

#include <string>

#include "app/ADsControl.h"
#include "app/MusicHelper.h"
#include "app/sdk/TeskSDK.h"
#include "data/uiData.h"
#include "puzzle/scene/LayerMain.h"
#include "puzzle/scene/ObjEffectExp.h"

engine::RefPtr<LayerContinueLive> LayerContinueLive::create() { return engine::createInitialised<LayerContinueLive>(); }

LayerContinueLive::~LayerContinueLive() { MusicHelper::shared()->stopEffect(tickSoundId_); }

bool LayerContinueLive::init() {
    if (!PlaceholderDialog::init()) {
        return false;
    }
    setLines({"Out of moves!", "Score " + std::to_string(uiData::curScore), "Watch a video to clear the centre"});
    addButton({"Watch video", [this] { ShowADContinueVideo(); }});
    addButton({"No thanks", [this] { decline(); }});
    scheduleOnce([this](float) { decline(); }, kCountdownSeconds, "countdown");
    tickSoundId_ = MusicHelper::shared()->playEffect("sound/relivetime.mp3", true);
    return true;
}

void LayerContinueLive::ShowADContinueVideo() {
    if (!TeskSDK::hasRewardAd()) {
        if (auto flash = ObjEffectExp::create(9)) {
            flash->setPosition(buttonCentre(0));
            addChild(flash, 3);
        }
        return;
    }
    MusicHelper::shared()->stopEffect(tickSoundId_);
    tickSoundId_ = -1;
    ADsControl::getInstance()->setShowAdTime();
    TeskSDK::showRewardAd("default", 1);
    removeFromParent(true);
}

void LayerContinueLive::decline() {
    MusicHelper::shared()->stopEffect(tickSoundId_);
    tickSoundId_ = -1;
    if (auto* game = dynamic_cast<LayerMain*>(parent())) {
        game->ContinueLiveFail();
    }
    removeFromParent(true);
}
