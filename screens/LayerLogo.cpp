/*
 * Prepares sound, player state and accessibility settings behind a loading screen, then counts
 * frames until it puts the home scene in its place and starts the music. Two delayed leaderboard
 * requests run alongside the count.
 */
#include "screens/LayerLogo.h"

#include "app/MusicHelper.h"
#include "app/sdk/TeskSDK.h"
#include "data/uiData.h"
#include "data/uiRms.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/InstantActions.h"
#include "engine/core/Log.h"
#include "screens/LayerMainUI.h"
#include "screens/base/uiTools.h"

namespace {

constexpr const char* kMusic = "sound/bgbird3.mp3";
// Keep this to a single digit: the file name is "se00" plus the number, so 8 gives se008 but 10
// would give se0010.
constexpr int kWarmUpEffects = 8;

}  // namespace

engine::RefPtr<engine::Scene> LayerLogo::createScene() {
    return sceneWith<LayerLogo>();
}

bool LayerLogo::init() {
    if (!LayerBase::init()) return false;
    if (auto saved = uiRms::readMusicRMS()) MusicHelper::shared()->applySwitches(*saved);
    uiData::getInstance();
    uiData::accessibility = AccessibilitySettings::load();

    // A scene file that fails to load costs only the picture: the frame count still starts below
    // and leads to the home screen.
    if (loadUiRoot(kSceneFile)) {
        applySafeAreaShift(SafeAreaLayout::Home);
        // The file's own timeline fills the loading bar over the screen's three seconds.
        uiTools::playTimeLineAni(uiRoot, kSceneFile, false);
    }

    TeskSDK::showBanner(4);
    scheduleUpdate();
    DelayLoadLeaderBoard();
    return true;
}

void LayerLogo::update(float) {
    // The hand-over happens once, on frame 180; an update arriving after that stops here and
    // cannot replace the scene again.
    if (frameCount >= kHandOverFrame) return;
    ++frameCount;
    if (frameCount == kHandOverFrame) handOverToHome();
}

void LayerLogo::handOverToHome() {
    engine::Director::shared().replaceScene(LayerMainUI::createScene());
    MusicHelper& music = *MusicHelper::shared();
    music.loadCOMMONEffect();
    music.pauseEffect();
    for (int index = 1; index <= kWarmUpEffects; ++index)
        music.playEffect(engine::formatString("sound/se00%d.ogg", index), false);
    music.playMusic(kMusic, true);
}

// The delays add up, so the download starts about 0.7 s in, whether or not the sign-in has been
// answered.
void LayerLogo::DelayLoadLeaderBoard() {
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(kLoginDelay), engine::CallFunc::create([this] { loginLeader(); }),
         engine::DelayTime::create(kScoreDelay), engine::CallFunc::create([this] { loadLeaderScore(); })}));
}
