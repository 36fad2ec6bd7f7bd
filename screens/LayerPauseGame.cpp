/*
 * Runs the pause dialog on top of a game scene and reports the player's choice through the three
 * callbacks in game_. itemButtons and itemHomes are parallel lists: the fan-out, the folding and
 * the sound switch address them by index, so init gives up if one of the four main buttons is
 * missing. The callbacks go through tellGame, which needs the dialog to have a parent, so the game
 * is told before the dialog is removed or the scene is replaced.
 */
#include "screens/LayerPauseGame.h"

#include <array>

#include "app/MusicHelper.h"
#include "app/sdk/TeskSDK.h"
#include "data/uiData.h"
#include "data/uiRms.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/InstantActions.h"
#include "engine/ui/Button.h"
#include "screens/LayerMainUI.h"
#include "screens/base/LayerAdLoading.h"

namespace {

constexpr float kFanSeconds = 0.3f;
// Shorter than the fan time: on closing, the dialog is removed 0.05 s before the folding buttons
// would arrive.
constexpr float kCloseDelaySeconds = 0.25f;
// Index into itemButtons, which counts from 0, so 1 is "Button_2".
constexpr std::size_t kSoundButton = 1;

bool isEnded(touchType type) {
    return type == touchType::Ended;
}

}  // namespace

engine::RefPtr<LayerPauseGame> LayerPauseGame::create() {
    return engine::createInitialised<LayerPauseGame>();
}

bool LayerPauseGame::init() {
    if (!LayerBase::init() || !loadUiRoot(kSceneFile)) return false;
    applySafeAreaShift(SafeAreaLayout::Pause);

    using Handler = void (LayerPauseGame::*)(engine::Node*, touchType);
    const std::array<std::pair<const char*, Handler>, 4> buttons{{
        {"Button_1", &LayerPauseGame::menuCloseCallback},
        {"Button_2", &LayerPauseGame::menuSoundCallback},
        {"Button_3", &LayerPauseGame::menuResetCallback},
        {"Button_4", &LayerPauseGame::menuHomeCallback},
    }};
    for (const auto& [name, handler] : buttons) {
        engine::Widget* button = bindButton(name, handler);
        // Every later step addresses the buttons by their place in the list.
        if (!button) return false;
        itemButtons.emplace_back(button);
        // Keeps the position from the scene file before the loop below moves the button away; it
        // is the target of the fan-out.
        itemHomes.push_back(button->position());
    }
    // The accessibility switches are additions of their own: a scene file without them still works.
    if (uiChild("Button_5")) symbolsButton_ = bindButton("Button_5", &LayerPauseGame::menuSymbolsCallback);
    if (uiChild("Button_6")) calmButton_ = bindButton("Button_6", &LayerPauseGame::menuCalmCallback);
    // Has to follow both lookups, since it works on the two pointers they set.
    showAccessibilitySwitches();
    // The three fan out from the close button.
    for (std::size_t i = 1; i < itemButtons.size(); ++i) {
        itemButtons[i]->setPosition(itemHomes[0]);
        itemButtons[i]->runAction(engine::MoveTo::create(kFanSeconds, itemHomes[i]));
    }

    MusicHelper& music = *MusicHelper::shared();
    // Read before setSoundSwitch overwrites it, because the effects flag decides for both. With
    // music on and effects off, for example, both end up off and the music is paused below.
    const bool musicWasOn = music.getm_bPlayMusic();
    setSoundSwitch(music.getm_bPlayEffect());
    // The one switch now shows the music's state too; make what is heard agree with it.
    if (musicWasOn != music.getm_bPlayMusic()) {
        if (music.getm_bPlayMusic()) {
            music.resumeMusic();
        } else {
            music.pauseMusic();
        }
    }
    uiRms::writeRMS();
    return true;
}

// Sets the flags and the image but does not touch the playing music; the callers read the flag
// back and resume or pause it. It indexes itemButtons, so init may call it only after the button
// loop.
void LayerPauseGame::setSoundSwitch(bool on) {
    MusicHelper& music = *MusicHelper::shared();
    music.setm_bPlayEffect(on);
    music.setm_bPlayMusic(on);
    if (auto* button = dynamic_cast<engine::Button*>(itemButtons[kSoundButton].get())) {
        button->loadTextures(on ? kSoundOnImage : kSoundOffImage);
    }
}

void LayerPauseGame::menuCloseCallback(engine::Node*, touchType type) {
    if (type == touchType::Began) playClickSound();
    if (!isEnded(type)) return;
    for (std::size_t i = 1; i < itemButtons.size(); ++i) {
        itemButtons[i]->runAction(engine::MoveTo::create(kFanSeconds, itemHomes[0]));
    }
    // The card fades as the buttons fold, so they never show piled up under the close button.
    if (uiRoot) uiRoot->runAction(engine::FadeOut::create(kCloseDelaySeconds));
    // The removal is an action on the dialog itself, which leaves the fold and the fade time to be
    // seen first.
    runAction(engine::Sequence::create({engine::DelayTime::create(kCloseDelaySeconds),
                                        engine::CallFunc::create([this] { uiExitAction(); })}));
    // The game is told now and not after the delay, so it goes on while the dialog is still
    // fading.
    tellGame(game_.resume);
}

void LayerPauseGame::menuSoundCallback(engine::Node*, touchType type) {
    if (type == touchType::Began) playClickSound();
    if (!isEnded(type)) return;
    MusicHelper& music = *MusicHelper::shared();
    // Looking at the effects flag alone is enough, as init has already made the two flags equal.
    setSoundSwitch(!music.getm_bPlayEffect());
    if (music.getm_bPlayMusic()) {
        music.resumeMusic();
    } else {
        music.pauseMusic();
    }
    uiRms::writeMusicRMS(music.switches());
}

void LayerPauseGame::menuSymbolsCallback(engine::Node*, touchType type) {
    if (type == touchType::Began) playClickSound();
    if (!isEnded(type)) return;
    uiData::accessibility.colourSymbols = !uiData::accessibility.colourSymbols;
    accessibilityChanged();
}

void LayerPauseGame::menuCalmCallback(engine::Node*, touchType type) {
    if (type == touchType::Began) playClickSound();
    if (!isEnded(type)) return;
    uiData::accessibility.reducedMotion = !uiData::accessibility.reducedMotion;
    accessibilityChanged();
}

void LayerPauseGame::accessibilityChanged() {
    showAccessibilitySwitches();
    uiData::accessibility.save();
}

void LayerPauseGame::showAccessibilitySwitches() {
    const AccessibilitySettings& settings = uiData::accessibility;
    // dynamic_cast turns a null pointer into null, so a switch the scene file lacks is skipped.
    if (auto* button = dynamic_cast<engine::Button*>(symbolsButton_))
        button->loadTextures(settings.colourSymbols ? kSymbolsOnImage : kSymbolsOffImage);
    if (auto* button = dynamic_cast<engine::Button*>(calmButton_))
        button->loadTextures(settings.reducedMotion ? kCalmOnImage : kCalmOffImage);
}

// With "pauseads" off, the restart is immediate. With it on and a full-screen ad ready, the
// restart is left to the overlay's end callback. With it on and no ad ready, a promotion is
// requested and the restart goes ahead.
void LayerPauseGame::menuResetCallback(engine::Node*, touchType type) {
    if (type == touchType::Began) playClickSound();
    if (!isEnded(type)) return;
    if (TeskSDK::getRemoteConfigBoolean("pauseads")) {
        if (TeskSDK::hasFull("passlevel")) {
            TeskSDK::trackEvent("pauseads", "default,default");
            showPauseFullAdPreAni();
            // Without this return the game would restart under the overlay and once more when the
            // overlay ends.
            return;
        }
        TeskSDK::showPromoteAd("default");
    }
    restartGame();
}

void LayerPauseGame::menuHomeCallback(engine::Node*, touchType type) {
    if (type == touchType::Began) playClickSound();
    if (!isEnded(type)) return;
    // Comes before the scene is replaced, while the dialog still has the parent that tellGame asks
    // for.
    tellGame(game_.leave);
    engine::Director::shared().replaceScene(LayerMainUI::createScene());
}

void LayerPauseGame::showPauseFullAdPreAni() {
    TeskSDK::closeBanner();
    auto overlay = LayerAdLoading::create();
    // An overlay that cannot be built must not swallow the restart, so the end step is run
    // directly.
    if (!overlay) {
        showPauseFullAdEnd();
        return;
    }
    openDialog(this, overlay.get(), kOverlayZOrder);
    overlay->setEndAniCallFunc([this] { showPauseFullAdEnd(); });
}

void LayerPauseGame::showPauseFullAdEnd() {
    // This may drop the last reference to the dialog, so the lines after it make static SDK calls
    // and use no members.
    restartGame();
    TeskSDK::closeBanner();
    TeskSDK::showBanner(4);
}

void LayerPauseGame::restartGame() {
    // Holds the dialog until the method returns; the game's action or the removal could otherwise
    // release it midway.
    engine::RefPtr<LayerPauseGame> keep(this);
    tellGame(game_.restart);
    uiExitAction();
}

void LayerPauseGame::tellGame(const std::function<void()>& action) {
    // An unset callback is skipped, and so is a call that comes after the dialog has left its
    // parent.
    if (action && parent()) action();
}

void LayerPauseGame::uiExitAction() {
    engine::RefPtr<LayerPauseGame> keep(this);
    // After the first removal there is no parent, so a second call does nothing.
    if (parent()) removeFromParent(true);
}

void LayerPauseGame::onTouchEnded(engine::Touch&) {
    engine::RefPtr<LayerPauseGame> keep(this);
    tellGame(game_.resume);
    uiExitAction();
}
