/*
 * Shows the result of a finished game and moves the player on to the next. The constructor updates
 * the top scores and submits before init builds anything visible, and createScene then sets
 * newBest_ and hands over the proof. update advances the count-up each frame until countDone_,
 * which also makes sure the state is written once, at the end of the count or on leaving early.
 * The entry animations are chained by last-frame callbacks. The next-game button and a back key
 * with no dialog open both end in showHomeScene.
 */
#include "screens/LayerWinEngine.h"

#include <algorithm>
#include <string>

#include "app/MusicHelper.h"
#include "app/sdk/TeskSDK.h"
#include "data/uiData.h"
#include "data/uiRms.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/ui/SceneLoader.h"
#include "leaderboard/LeaderBoardSession.h"
#include "screens/LayerRate.h"
#include "screens/base/LayerAdLoading.h"
#include "screens/base/Navigator.h"

namespace {

constexpr int32_t kSlowCountBelow = 120;
constexpr int32_t kCountFrames = 60;
constexpr int32_t kBestStep = 5;
constexpr const char* kNewBestSound = "sound/achieveOneAch.mp3";

// The values match the order in which init adds the buttons, counted from 0: "Button_3" is kRate,
// 2.
enum ResultButton : std::size_t { kNextGame = 0, kTopLine = 1, kRate = 2, kShare = 3 };

}  // namespace

engine::RefPtr<engine::Scene> LayerWinEngine::createScene(bool newBest, std::optional<rules::GameProof> proof) {
    engine::RefPtr<engine::Scene> scene = sceneWith<LayerWinEngine>();
    // The cast relies on sceneWith placing the screen as the scene's first child.
    if (scene) static_cast<LayerWinEngine*>(scene->children().front().get())->newBest_ = newBest;
    // The screen has just sent the submission; its reply runs in a later frame, by when the
    // proof is held. Only the game that scored the submitted best can prove it.
    const bool scoredTheBest = uiData::curScore == commitWinScore;
    // A game of 300 under a best of 500 submits 500, so the scores differ and nullopt is passed; a
    // proof of 300 could not back that submission.
    LeaderBoardSession::holdProof(scoredTheBest ? std::move(proof) : std::nullopt, commitWinScore);
    return scene;
}

LayerWinEngine::LayerWinEngine() {
    shownBest_ = uiData::highScore;
    shownScore_ = 0;
    // Scores below 120 count by 1 per frame, higher ones by a sixtieth, rounded down. 119 takes
    // 119 frames, 120 goes by 2 and takes 60, and 1000 goes by 16 and takes 63. The threshold also
    // keeps the division from giving a step of 0.
    countStep_ = uiData::curScore < kSlowCountBelow ? 1 : uiData::curScore / kCountFrames;
    countSoundId_ = MusicHelper::shared()->playEffect(kCountSound, true);

    auto& top = uiData::scoreTop;
    // The strict test keeps an unchanged best from being listed twice. With three places, 900,
    // 700, 500 and a best of 950 become 950, 900, 700; the last entry drops out.
    if (uiData::highScore > top[0]) {
        // Copies from the back because the ranges overlap; a forward copy would spread the first
        // entry over the whole list.
        std::copy_backward(top.begin(), top.end() - 1, top.end());
        top[0] = uiData::highScore;
    }
    // Cleared before the submission goes out, so it stays false until a reply confirms the score.
    commitWinSucces = false;
    commitWinScore = std::max(uiData::curScore, uiData::highScore);
    commitScore(commitWinScore);
}

bool LayerWinEngine::init() {
    if (!LayerBase::init()) return false;
    keyListener_ = engine::KeyboardListener::create();
    keyListener_->onKeyReleased = [this](engine::KeyCode key) { onKeyReleased(key); };
    engine::Director::shared().input().addKeyboardListener(keyListener_, this);
    nativeAdAllowed_ = false;

    if (!loadUiRoot(kSceneFile)) {
        // The back key still starts the next game; the screen must never be a dead end.
        auto empty = engine::Node::create();
        addChild(empty.get());
        uiRoot = empty.get();
    }
    if (engine::RefPtr<engine::Timeline> timeline = engine::SceneLoader::loadTimeline(kSceneFile)) {
        uiRoot->runAction(timeline);
        winTimeline_ = timeline.get();
    }
    engine::Node* mid = uiRoot->getChildByName("Node_UI_Mid");
    applySafeAreaShift(SafeAreaLayout::Result);

    newBestNode_ = mid ? mid->getChildByName("ProjectNode_Top") : nullptr;
    if (newBestNode_) {
        if (engine::RefPtr<engine::Timeline> timeline = engine::SceneLoader::loadTimeline(kNewBestFile)) {
            newBestNode_->runAction(timeline);
            newBestTimeline_ = timeline.get();
        }
        newBestNode_->setVisible(false);
    }
    // Must follow the ribbon's lookup: when the entry timeline is missing, the chain goes straight
    // on to the ribbon.
    StartAniAction();

    if (mid) {
        bestLabel_ = dynamic_cast<engine::NumberLabel*>(mid->getChildByName("AtlasLabel_High_Score"));
        scoreLabel_ = dynamic_cast<engine::NumberLabel*>(mid->getChildByName("AtlasLabel_Score"));
    }
    for (const char* name : {"Button_1", "Button_2", "Button_3", "Button_4"}) addItemButton(name);

    winSoundId_ = MusicHelper::shared()->playEffect(kWinSound);
    TeskSDK::closeBanner();
    TeskSDK::showBanner(4);
    scheduleUpdate();
    return true;
}

void LayerWinEngine::update(float) {
    updateShowScore();
}

void LayerWinEngine::onExit() {
    // A looping sound must not outlive the screen, whichever way it goes.
    stopCountSound();
    LayerBase::onExit();
}

void LayerWinEngine::StartAniAction() {
    // If the animation cannot be played, no last-frame callback would come to continue the chain,
    // so the ribbon step is called directly.
    if (!winTimeline_ || !winTimeline_->playAnimation("animation0", true)) {
        StartTopAniAction();
        return;
    }
    winTimeline_->setLastFrameCallback([this] {
        // Cleared first, so the next step runs once even if the timeline reaches a last frame
        // again.
        winTimeline_->clearLastFrameCallback();
        NextAniAction();
    });
}

void LayerWinEngine::NextAniAction() {
    if (winTimeline_) winTimeline_->playAnimation("animation1", true);
    StartTopAniAction();
}

void LayerWinEngine::StartTopAniAction() {
    if (!newBestNode_) return;
    newBestNode_->setVisible(true);
    // Without a new best the node is still shown, but with "animation2" and without the extra
    // sound.
    if (!newBest_) {
        if (newBestTimeline_) newBestTimeline_->playAnimation("animation2", true);
        return;
    }
    MusicHelper::shared()->playEffect(kNewBestSound);
    if (!newBestTimeline_ || !newBestTimeline_->playAnimation("animation0", true)) return;
    newBestTimeline_->setLastFrameCallback([this] {
        newBestTimeline_->clearLastFrameCallback();
        NextTopAniAction();
    });
}

void LayerWinEngine::NextTopAniAction() {
    if (newBestTimeline_) newBestTimeline_->playAnimation("animation1", true);
}

void LayerWinEngine::updateShowScore() {
    // The constructor starts shownBest_ at the best score, so the cap holds it there; it climbs by
    // 5 per frame only if highScore grows afterwards.
    shownBest_ = std::min(shownBest_ + kBestStep, uiData::highScore);
    if (shownScore_ < uiData::curScore) shownScore_ += countStep_;
    // Tested apart from the step so that a final score of 0 ends the count-up (and is saved)
    // on the first frame instead of leaving the counting sound looping.
    if (shownScore_ >= uiData::curScore && !countDone_) {
        stopCountSound();
        // Takes back the overshoot of the last step before the label is written: 1000 points in
        // steps of 16 reach 1008 here.
        shownScore_ = uiData::curScore;
        countDone_ = true;
        uiRms::writeRMS();
    }
    if (bestLabel_) bestLabel_->setString(std::to_string(shownBest_));
    if (scoreLabel_) scoreLabel_->setString(std::to_string(shownScore_));
}

void LayerWinEngine::menuItemsCallback(engine::Node* sender, touchType type) {
    if (type != touchType::Ended) return;
    // Only the sound ends here; while the screen stays up, the count itself goes on in update.
    stopCountSound();
    switch (itemIndexOf(sender)) {
        case kNextGame:
            ShowWinNextFullAdPreAni();
            break;
        case kTopLine:
            ShowLayerTopLine();
            break;
        case kRate:
            showLayerRate();
            break;
        case kShare:
            TeskSDK::share();
            break;
        default:
            break;
    }
}

void LayerWinEngine::ShowWinNextFullAdPreAni() {
    // An ad is considered only if the remote switch is on and either firstRate is set or winCount
    // is at most 2. Once the overlay is up, the new game waits for its end callback; in the other
    // cases, including an overlay that could not be created, control falls through to
    // showHomeScene.
    if ((uiData::firstRate || uiData::winCount <= 2) && TeskSDK::getRemoteConfigBoolean("passlevelads")) {
        if (TeskSDK::hasFull("passlevel")) {
            TeskSDK::trackEvent("passlevelads", "default,default");
            TeskSDK::closeBanner();
            if (auto overlay = LayerAdLoading::create()) {
                openDialog(this, overlay.get(), kOverlayZOrder);
                overlay->setEndAniCallFunc([this] { showHomeScene(); });
                return;
            }
        } else {
            TeskSDK::showPromoteAd("default");
        }
    }
    showHomeScene();
}

void LayerWinEngine::showHomeScene() {
    // Leaving before the count-up ended would otherwise never save the finished game (its
    // best score, top-scores list and game count).
    if (!countDone_) {
        countDone_ = true;
        uiRms::writeRMS();
    }
    TeskSDK::closeNativeBanner("loading");
    Navigator::shared().newGame();
}

void LayerWinEngine::showLayerRate() {
    TeskSDK::closeNativeBanner("loading");
    if (auto rate = LayerRate::create()) {
        // Covers the dialog's own close button only; the back key removes the dialog without this
        // callback and calls ShowNativeCallback itself.
        rate->setOnClosed([this] { ShowNativeCallback(); });
        openDialog(this, rate.get(), kDialogZOrder, kRateTag);
    }
}

void LayerWinEngine::ShowNativeCallback() {
    if (nativeAdAllowed_ && TeskSDK::hasNative("loading"))
        TeskSDK::showNativeBanner("loading", 37, 0, "config.json");
}

void LayerWinEngine::onKeyReleased(engine::KeyCode key) {
    if (key != engine::KeyCode::Back) return;
    bool closedDialog = false;
    if (engine::Node* topLine = getChildByTag(kLeaderboardTag); topLine && isTopLineDialog(topLine)) {
        topLine->removeFromParent(true);
        ShowNativeCallback();
        closedDialog = true;
    }
    if (auto* rate = dynamic_cast<LayerRate*>(getChildByTag(kRateTag))) {
        rate->removeFromParent(true);
        ShowNativeCallback();
        return;
    }
    // A press that closed the leaderboard is used up; without this it would also start the next
    // game.
    if (closedDialog) return;
    stopCountSound();
    stopWinSound();
    showHomeScene();
}

// -1 means that no sound is held. Resetting the id lets the end of the count, the buttons, the
// back key and onExit all call this in any order, with only the first call stopping the sound.
void LayerWinEngine::stopCountSound() {
    if (countSoundId_ == -1) return;
    MusicHelper::shared()->stopEffect(countSoundId_);
    countSoundId_ = -1;
}

void LayerWinEngine::stopWinSound() {
    if (winSoundId_ == -1) return;
    MusicHelper::shared()->stopEffect(winSoundId_);
    winSoundId_ = -1;
}
