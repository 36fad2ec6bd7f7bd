// New sets, the end-of-game check with dimming and the hint ghost, revive, grey-out, the
// way to the result screen, and the restart in place.
#include "app/ADsControl.h"
#include "app/MusicHelper.h"
#include "app/sdk/TeskSDK.h"
#include "data/Tools.h"
#include "data/uiData.h"
#include "data/uiRms.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/InstantActions.h"
#include "engine/render/Sprite.h"
#include "puzzle/rules/Generation.h"
#include "puzzle/rules/Landing.h"
#include "puzzle/rules/RandomSource.h"
#include "puzzle/rules/Scoring.h"
#include "puzzle/scene/LayerMain.h"
#include "screens/LayerContinueLive.h"
#include "screens/LayerWinEngine.h"
#include "screens/base/LayerAdLoading.h"

namespace {
constexpr int kReviveRewardId = 1;
constexpr int32_t kReviveAttempts = 1000;
// Leaves time for the fades of setOverGray, which last a few seconds, before the way to the result
// screen begins.
constexpr float kGreyToResultSeconds = 3.5f;
constexpr const char* kGreyJewel = "res/enginegame/baoshihuise.png";
}  // namespace

// The deal is recorded first, so that the proof holds the very score and easy flag that generation
// reads. The draws come from dealRandom_, which lets the same seed and the same play bring the
// same sets.
void LayerMain::produceMode() {
    recordDeal();
    rules::PortableSource random(dealRandom_);
    placeOffer(rules::produceMode(generationInput(), random));
}

void LayerMain::recordDeal() {
    if (proof_) {
        proof_->deals.push_back({.score = uiData::curScore, .easy = uiData::isEasy});
    }
}

rules::GenerationInput LayerMain::generationInput() const {
    return {.board = board_,
            .catalogue = uiData::getInstance()->modeShapes,
            .score = uiData::curScore,
            .isEasy = uiData::isEasy,
            .teachIndex = uiData::teachIndex};
}

void LayerMain::placeOffer(const rules::Offer& offer) {
    std::array<int32_t, rules::kSlotCount> colors{};
    for (size_t i = 0; i < offer.size(); ++i) {
        colors[i] = rules::pieceColor(ObjMode::COLOR_BASE, offer[i]);
    }
    placeOffer(offer, colors);
}

// An entry of kNoPiece leaves its slot as it is and does not empty it, so a caller replacing an
// offer must clear the slots first.
void LayerMain::placeOffer(const rules::Offer& offer, const std::array<int32_t, rules::kSlotCount>& colors) {
    for (size_t i = 0; i < offer.size(); ++i) {
        if (offer[i] != rules::kNoPiece) {
            placePiece(static_cast<int32_t>(i), offer[i], colors[i]);
        }
    }
}

// More than a test: each call also sets the brightness of the waiting pieces and renews the hint
// ghost. It has to run after every change of board or offer, even where the result is not used.
bool LayerMain::checkGameOver() {
    const rules::FitReport report =
        rules::checkGameOver(board_, uiData::getInstance()->modeShapes, currentOffer());
    for (int32_t i = 0; i < rules::kSlotCount; ++i) {
        if (ObjMode* piece = slot(i)) {
            piece->setJewelsBright(report.bright(i));
        }
    }
    // The old ghost goes first, so that at most one carries the tag and none outlasts the position
    // it was made for.
    removeChildByTag(kHintGhostTag);
    // Only when a single placement is left does a ghost show it, standing with its cell (0, 0) on
    // the landing cell. It is set to full size at once instead of growing like a dealt piece.
    if (const auto single = report.singlePlacement()) {
        const auto [slotIndex, cell] = *single;
        if (auto ghost = ObjMode::create(slot(slotIndex)->getModeId(), rules::kHintColor)) {
            const rules::Point centre = rules::cellCenter(geometry_, cell);
            ghost->setPosition(static_cast<float>(centre.x), static_cast<float>(centre.y));
            ghost->stopActionByTag(ObjMode::kGrowActionTag);
            ghost->setScale(1.0f);
            addChild(ghost, 0, kHintGhostTag);
        }
    }
    return report.nothingFits();
}

void LayerMain::ShowLayerContinue() {
    if (TeskSDK::getRemoteConfigBoolean("reviveable") && !reviveOffered_) {
        // Set before the ad is looked for, so a game asks at most once. With no ad ready or no
        // dialog created, control falls through to the grey-out.
        reviveOffered_ = true;
        if (TeskSDK::hasRewardAd()) {
            scoreAtRevive_ = uiData::curScore;
            if (proof_) {
                proof_->scoreAtRevive = scoreAtRevive_;
            }
            if (auto dialog = LayerContinueLive::create()) {
                dialog->setOnDeclined([this] { ContinueLiveFail(); });
                reviveAwaited_ = true;
                openDialog(this, dialog, kOverlayZOrder, kReviveDialogTag);
                return;
            }
        }
    }
    setOverGray();
}

void LayerMain::onRewardVideoAdResult(bool success, int rewardId) {
    ADsControl::publishReward(success, rewardId);
}

// Picks up the result that onRewardVideoAdResult published, which may come from another thread, so
// that scene changes happen here and not in the SDK's callback. A reward with another id is left
// pending.
void LayerMain::RewardVideoLogic() {
    const std::optional<ADsControl::RewardReport> pending = ADsControl::pendingReward();
    if (!pending) {
        return;
    }
    ADsControl::getInstance()->setCloseAdTime();
    if (pending->rewardId != kReviveRewardId) {
        return;
    }
    // Cleared before it is acted on, so that one result cannot revive or end the game twice.
    ADsControl::clearReward();
    if (pending->success) {
        ContinueLiveSuccess();
    } else {
        locked_ = true;
        setOverGray();
    }
}

void LayerMain::ContinueLiveSuccess() {
    locked_ = false;
    reviveAwaited_ = false;
    // The sets are tried on the rules alone; only the one kept becomes pieces on screen.
    clearAllModeBoxs();
    if (proof_) {
        proof_->revive = rules::ReviveChoice::Accepted;
    }
    // The revive set is a deal like any other and is recorded with the score and easy flag it is
    // generated from.
    recordDeal();
    rules::PortableSource random(dealRandom_);
    placeOffer(rules::produceFittingSet(generationInput(), random, kReviveAttempts));
    // The result is ignored because the blast has yet to clear the centre; the call is for
    // brightness and hint. endOfClearing makes the check that counts.
    checkGameOver();
    ContinueLiveSkill();
}

// Starts a clearing without a drop. The usual ticks play it through to endOfClearing, and touches
// are refused meanwhile although the lock is already off.
void LayerMain::ContinueLiveSkill() {
    clearing_.start(rules::centreBlastLines());
    addShowScore(rules::kReviveBonus, {360, 640});
}

void LayerMain::ContinueLiveFail() {
    locked_ = true;
    setOverGray();
}

void LayerMain::setOverGray() {
    // The revive is settled now (declined, failed or not offered): a relaunch goes straight here.
    reviveAwaited_ = false;
    saveIfSettled();
    MusicHelper::shared()->playEffect("sound/hover.ogg");
    for (size_t i = 0; i < board_.cells.size(); ++i) {
        // Empty cells, and jewels whose draw is above 89, get no grey cover, so a few keep their
        // colour.
        if (board_.cells[i].id == rules::kEmptyColor || Tools::getRandomInt(100) > 89) {
            continue;
        }
        // A draw below 91 gives a full cover, any other a partial one: draws of 95 and then 40
        // fade to an opacity of 140. These draws do not touch dealRandom_, so they leave the deals
        // unchanged.
        const int target = Tools::getRandomInt(100) < 91 ? 255 : 100 + Tools::getRandomInt(100);
        const float seconds = static_cast<float>(Tools::getRandomInt(3) + 1);
        if (auto grey = engine::Sprite::create(kGreyJewel)) {
            grey->setOpacity(1);
            jewels_[i]->node()->addChild(grey);
            grey->runAction(engine::FadeTo::create(seconds, static_cast<uint8_t>(target)));
        }
    }
    runAction(engine::Sequence::create({engine::DelayTime::create(kGreyToResultSeconds),
                                        engine::CallFunc::create([this] { showWinFullAdPreAni(); })}));
}

void LayerMain::showWinFullAdPreAni() {
    // winCount does not include this game yet. At 0 an ad needs both remote flags; at 5 it needs
    // firstRate and "gameoverads" alone.
    const bool adConsidered = uiData::firstRate || uiData::winCount <= 1;
    const bool adWanted = adConsidered && TeskSDK::getRemoteConfigBoolean("gameoverads") &&
                          (uiData::winCount > 2 || TeskSDK::getRemoteConfigBoolean("gameoverads_3rounds"));
    if (adWanted) {
        if (TeskSDK::hasFull("passlevel")) {
            TeskSDK::trackEvent("gameoverads", "default,default");
            TeskSDK::closeBanner();
            if (auto overlay = LayerAdLoading::create()) {
                overlay->setEndAniCallFunc([this] { showWinScene(); });
                openDialog(this, overlay, kOverlayZOrder);
                // The overlay's end callback goes on to the result, so returning here keeps
                // showWinScene from running twice. If the overlay cannot be created, the result
                // follows at once.
                return;
            }
        } else {
            TeskSDK::showPromoteAd("default");
        }
    }
    showWinScene();
}

void LayerMain::showWinScene() {
    ++uiData::winCount;
    ++uiData::dayWinCount;
    // The best may exist only in the saved game so far: keep it before that record goes.
    uiRms::writeRMS();
    record_.remove();
    // A relaunch must not find the finished game again.
    flushProgress();
    ++gameNumber_;
    engine::Director::shared().replaceScene(LayerWinEngine::createScene(isBreakingNewTop, proof_));
}

// Neither draws from the generator nor adds a deal to the proof.
void LayerMain::replaceOffer(const rules::Offer& offer) {
    clearAllModeBoxs();
    placeOffer(offer);
    checkGameOver();
}

void LayerMain::clearAllModeBoxs() {
    for (auto& piece : slots_) {
        if (piece) {
            piece->removeFromParent(true);
            piece = nullptr;
        }
    }
    // A held piece may be among those removed. Without this, the next touch move would reach into
    // an empty slot.
    dragging_ = false;
}

void LayerMain::resetGame() {
    isBreakingNewTop = false;
    bestAtStart_ = uiData::highScore;
    if (clearFeel_) clearFeel_->reset();
    MusicHelper::shared()->playEffect("sound/ready.mp3");
    if (scorePanel_) {
        scorePanel_->stopAllActions();
        scorePanel_->runAction(engine::MoveTo::create(0.3f, kScorePanelHome));
    }
    if (imageTop_) {
        imageTop_->setVisible(true);
    }
    if (badge_) {
        badge_->setVisible(false);
    }
    openStartAni();
    // Stopping the clearing and zeroing the pending points are also what make the game count as
    // settled for the save at the end.
    clearing_.clearing = false;
    locked_ = false;
    onTutorialBoard_ = false;
    // Popups of the old game may still be running; with a new number they credit nothing to this
    // one.
    ++gameNumber_;
    pendingPoints_ = 0;
    easy_ = easyInputsNow();
    uiData::curScore = 0;
    uiData::isEasy = true;
    clearAllModeBoxs();
    // A restart may come mid-clear or with a piece over the board: their shadows go too.
    board_ = rules::Board{};
    for (const std::unique_ptr<ObjJewel>& jewel : jewels_) {
        jewel->setID(rules::kEmptyColor);
    }
    resetPreviewLooks();
    // Seeding follows the reset of score, easy flag, slots and board, because produceMode records
    // and reads them for the first set.
    startDealing(Tools::drawSeed());
    produceMode();
    // The new game replaces the old one in the record, before the player can leave it.
    saveIfSettled();
    flushProgress();
}
