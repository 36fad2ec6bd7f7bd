/*
 * Builds the home screen and hands control on from it. init registers the back-key listener before
 * it tries the scene file, so the key works even when that file fails to load. The banner calls,
 * the flag and the remote values follow in either case. The play button leads to Navigator, the
 * back key to the SDK's quit call.
 */
#include "screens/LayerMainUI.h"

#include "app/MusicHelper.h"
#include "app/sdk/TeskSDK.h"
#include "data/uiData.h"
#include "engine/core/Director.h"
#include "screens/base/Navigator.h"
#include "screens/base/uiTools.h"

bool LayerMainUI::isIntoMainUI = false;

engine::RefPtr<engine::Scene> LayerMainUI::createScene() {
    return sceneWith<LayerMainUI>();
}

bool LayerMainUI::init() {
    if (!LayerBase::init()) return false;
    keyListener_ = engine::KeyboardListener::create();
    keyListener_->onKeyReleased = [this](engine::KeyCode key) { onKeyReleased(key); };
    engine::Director::shared().input().addKeyboardListener(keyListener_, this);

    if (loadUiRoot(kSceneFile)) {
        uiTools::playTimeLineAni(uiRoot, kSceneFile, true);
        applySafeAreaShift(SafeAreaLayout::Home);
        bindButton("Button_1", &LayerMainUI::menuPlayCallback);
    }

    TeskSDK::closeBanner();
    TeskSDK::showBanner(4);
    isIntoMainUI = true;
    loadRemoteData();
    return true;
}

void LayerMainUI::menuPlayCallback(engine::Node*, touchType type) {
    if (type == touchType::Began) {
        // Runs before the click, so that the click already plays with effects resumed.
        MusicHelper::shared()->resumeEffect();
        playClickSound();
    } else if (type == touchType::Ended) {
        Navigator::shared().continueGame();
    }
}

void LayerMainUI::onKeyReleased(engine::KeyCode key) {
    if (key == engine::KeyCode::Back) TeskSDK::onQuit();
}

void LayerMainUI::loadRemoteData() {
    uiData::fdStart = TeskSDK::getRemoteConfigInt("start");
    uiData::fdStep = TeskSDK::getRemoteConfigInt("step");
    uiData::fdEnd = TeskSDK::getRemoteConfigInt("end");
    uiData::fdRevive_bonus = TeskSDK::getRemoteConfigInt("revive_bonus");
}
