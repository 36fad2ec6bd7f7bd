// Points popups, praise banners and voices, the counting-up labels and the new-best badge.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/MusicHelper.h"
#include "data/uiData.h"
#include "engine/core/Actions.h"
#include "engine/core/InstantActions.h"
#include "engine/ui/ParticleEmitter.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/WidgetText.h"
#include "puzzle/rules/Generation.h"
#include "puzzle/rules/Scoring.h"
#include "puzzle/scene/LayerMain.h"
#include "screens/base/uiTools.h"

namespace {
constexpr const char* kPopupFile = "Node_Add_Score_Act.csb";
constexpr float kPopupScale = 1.7f;
// The popup's own timeline grows its text to this scale before it settles at 1.
constexpr double kPopupPeakScale = 1.2;
constexpr double kDesignWidth = 720;
constexpr int kBannerZ = 999;
constexpr float kCalmBannerSeconds = 0.9f;
constexpr float kCalmBannerFadeSeconds = 0.3f;
constexpr float kJumpSeconds = 0.3f;
constexpr float kJumpFactor = 1.2f;
constexpr float kJumpBase = 1.2f;

}  // namespace

rules::EasyRule LayerMain::easyInputsNow() {
    return {.fdStart = uiData::fdStart,
            .fdStep = uiData::fdStep,
            .fdEnd = uiData::fdEnd,
            .fdRevive_bonus = uiData::fdRevive_bonus,
            .dayWinCount = uiData::dayWinCount};
}

void LayerMain::addShowScore(int32_t points, rules::Point position) {
    engine::RefPtr<engine::Node> popup = engine::SceneLoader::load(kPopupFile);
    engine::RefPtr<engine::Timeline> timeline =
        popup ? engine::SceneLoader::loadTimeline(kPopupFile) : nullptr;
    if (!popup || !timeline) {
        // Without its animation the bonus is credited at once: points are never lost to content.
        funcScoreDelay(nullptr, points);
        return;
    }
    popup->setScale(kPopupScale);
    char text[16];
    std::snprintf(text, sizeof text, ".%d", points);
    engine::Node* label = uiTools::seekNodeByName(popup->getChildByName("Node_text"), "AtlasLabel_add_score");
    engine::setNodeText(label, text);
    // The rules' margin suits the plain popup; the larger one keeps its widest moment on screen.
    const double halfWidth = label ? label->contentSize().width * kPopupPeakScale * kPopupScale / 2 : 0;
    const double x = std::clamp(rules::scorePopupX(position.x), halfWidth, kDesignWidth - halfWidth);
    popup->setPosition(static_cast<float>(x), static_cast<float>(position.y - 40));
    addChild(popup);
    popup->runAction(timeline);
    timeline->play(true);
    engine::Node* popupNode = popup.get();
    engine::Timeline* popupTimeline = timeline.get();
    ++pendingPoints_;
    timeline->setLastFrameCallback([this, popupNode, popupTimeline, points, game = gameNumber_] {
        popupTimeline->clearLastFrameCallback();
        if (game != gameNumber_) {
            // The game these points were won in has been restarted or has ended.
            popupNode->removeFromParent(true);
            return;
        }
        --pendingPoints_;
        funcScoreDelay(popupNode, points);
        saveIfSettled();
    });
}

void LayerMain::funcScoreDelay(engine::Node* popup, int32_t points) {
    if (popup) {
        popup->removeFromParent(true);
    }
    uiData::curScore += points;
    countStep_ = rules::countStepAfterBonus(points);
    applyNewBest();
}

void LayerMain::creditCells(int32_t cells) {
    uiData::curScore += cells;
    uiTools::NodeJumpAction(scoreLabel_.node(), kJumpSeconds, kJumpFactor, kJumpBase);
    if (uiData::curScore > uiData::highScore) {
        uiTools::NodeJumpAction(bestLabel_.node(), kJumpSeconds, kJumpFactor, kJumpBase);
        applyNewBest();
    }
}

void LayerMain::applyNewBest() {
    // The best only ever moves up: a bonus credited while the score is still below it
    // leaves it alone.
    if (!rules::raiseBest(uiData::curScore, uiData::highScore)) {
        return;
    }
    if (badge_ && badge_->isVisible()) {
        return;
    }
    isBreakingNewTop = true;
    if (!announcesNewBest()) {
        return;
    }
    MusicHelper::shared()->playEffect("sound/achieveOneAch.mp3");
    showNewBestBadge();
    if (badge_ && badgeTimeline_) {
        badgeTimeline_->gotoFrameAndPlay(0, false);
    }
}

bool LayerMain::announcesNewBest() const {
    // A first game beats nothing: its first drop is no new best to announce.
    return isBreakingNewTop && bestAtStart_ > 0;
}

void LayerMain::showNewBestBadge() {
    if (badge_) {
        badge_->setVisible(true);
    }
    if (imageTop_) {
        imageTop_->setVisible(false);
    }
}

void LayerMain::addShowAchieveRate(const char* bannerFile) {
    engine::RefPtr<engine::Node> banner = engine::SceneLoader::load(bannerFile);
    if (!banner) {
        return;
    }
    banner->setPosition(360, static_cast<float>(geometry_.engineStarY - 2 * geometry_.engineSpaceW));
    addChild(banner, kBannerZ, kPraiseBannerTag);
    if (uiData::accessibility.reducedMotion) {
        // At rest instead of bouncing in: shown, held, faded; no sparkles around it.
        banner->setScale(1.0f);
        for (const auto& child : std::vector(banner->children())) {
            if (dynamic_cast<engine::ParticleEmitter*>(child.get())) child->removeFromParent(true);
        }
        banner->runAction(engine::Sequence::create({engine::DelayTime::create(kCalmBannerSeconds),
                                                    engine::FadeOut::create(kCalmBannerFadeSeconds),
                                                    engine::RemoveSelf::create()}));
        return;
    }
    engine::Timeline* timeline = uiTools::playTimeLineAni(banner, bannerFile, false);
    if (!timeline) {
        banner->runAction(
            engine::Sequence::create({engine::DelayTime::create(1.0f), engine::RemoveSelf::create()}));
        return;
    }
    engine::Node* bannerNode = banner.get();
    timeline->setLastFrameCallback([bannerNode] { bannerNode->removeFromParent(true); });
}

void LayerMain::addDisLineSound(int32_t lines) {
    if (const char* voice = rules::praiseVoice(rules::praiseFor(lines))) {
        MusicHelper::shared()->playEffect(voice);
    }
}

void LayerMain::updateShowScore() {
    shownBest_ = rules::countUp(shownBest_, uiData::highScore, countStep_);
    shownScore_ = rules::countUp(shownScore_, uiData::curScore, countStep_);
    bestLabel_.show(shownBest_);
    scoreLabel_.show(shownScore_);
    rules::EasyRule rule = easy_;
    rule.reviveOffered = reviveOffered_;
    rule.scoreAtRevive = scoreAtRevive_;
    uiData::isEasy = rules::easyFlag(rule, uiData::curScore);
    if (easyIndicator_) {
        easyIndicator_->setVisible(uiData::isEasy);
    }
}
