/*
 * Shows the weekly ranking from memory at once and brings it up to date when server replies
 * arrive. The constructor sends the unconfirmed score or the held proof, then init builds the rows
 * and starts the download. The reply handlers are static and touch only static state, so they need
 * no living dialog: they leave a success flag or a failure notice behind. The per-frame update
 * picks these up, redraws the rows, shows the notices and saves.
 */
#include "leaderboard/dialogs/LayerTopLine.h"

#include <algorithm>

#include "app/sdk/TeskSDK.h"
#include "data/uiData.h"
#include "data/uiRms.h"
#include "engine/core/Actions.h"
#include "engine/core/InstantActions.h"
#include "engine/render/Sprite.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/WidgetText.h"
#include "leaderboard/LeaderBoard.h"
#include "leaderboard/LeaderBoardSession.h"
#include "leaderboard/dialogs/LayerUpdateName.h"
#include "leaderboard/dialogs/TopLineRows.h"
#include "screens/LayerWinEngine.h"
#include "screens/base/uiTools.h"

bool LayerTopLine::isLoadingBoardSuccesed = false;
bool LayerTopLine::isUpdateNameSuccesed = false;
std::vector<const char*> LayerTopLine::pendingFailureNotices;

namespace {

constexpr int kBannerPosition = 4;
// Over the top of the list, below the heading: a notice must never hide the screen's title.
constexpr engine::Vec2 kNoticePosition{360, 960};
constexpr float kNoticeSeconds = 2;
// Failure notice i sits 96 * (i + 1) below the success place at y 960, so the first is at 864 and
// the second at 768.
constexpr float kNoticePitch = 96;
constexpr float kRowX = 330;
constexpr float kFirstRowY = 2600;
constexpr float kRowPitch = 85;

void moveY(engine::Node* node, float dy) {
    if (node) node->setPosition(node->position() + engine::Vec2{0, dy});
}

// Taller by `by` points with the top edge where it was (the node's anchor is its centre).
void growDownwards(engine::Node* node, float by) {
    if (!node || by <= 0) return;
    const engine::Size size = node->contentSize();
    node->setContentSize({size.width, size.height + by});
    // The new height spreads evenly around the centre: growing by 40 lifts the top edge by 20, and
    // moving the node down by 20 puts that edge back.
    moveY(node, -by / 2);
}

}  // namespace

LayerTopLine::LayerTopLine() {
    if (!LayerWinEngine::commitWinSucces) {
        commitScore(LayerWinEngine::commitWinScore);
    } else {
        LeaderBoardSession::sendHeldProof();
    }
}

engine::RefPtr<LayerTopLine> LayerTopLine::create() {
    return engine::createInitialised<LayerTopLine>();
}

bool LayerTopLine::init() {
    if (!LayerBase::init() || !loadUiRoot(kSceneFile)) return false;
    uiTools::playTimeLineAni(uiRoot, kSceneFile, true);
    engine::Node* background = uiChild("Node_ui_bg");
    engine::Node* top = uiChild("Node_ui_Top");
    if (uiData::mobile_NeedUpUI || uiData::mobile_NeedRightUI) {
        applySafeAreaShift(SafeAreaLayout::Dialog);
        // Whole points: the halves and quarters truncate toward zero.
        const int backgroundShift = uiData::mobileOffY / 2;
        const int topShift = uiData::mobileOffY / 4;
        moveY(background, static_cast<float>(backgroundShift));
        moveY(top, static_cast<float>(topShift));
        // The card rises further than the list and the own row, which even drops: it grows
        // downwards by the difference, so it still holds them.
        const float ownRowDrop = uiData::mobile_NeedUpUI ? static_cast<float>(uiData::mobileOffY) * 3.0f / 16.0f : 0;
        // With mobileOffY 80 and mobile_NeedUpUI set, the background rises 40 and the own row
        // drops 15, so the card grows by 55. Its lower edge then ends 15 below where it was, in
        // step with the own row.
        growDownwards(background ? background->getChildByName("Image_panel") : nullptr,
                      static_cast<float>(backgroundShift) + ownRowDrop);
    }
    if (background) bindButton("Button_1", &LayerTopLine::menuCloseCallback, background);
    pendingFailureNotices.clear();
    // A reply accepted after the previous dialog had closed changed the data in memory, but no
    // update ran to save it. It is saved here without a notice, and this must come before
    // loadLeaderScore, which clears the flag.
    if (isLoadingBoardSuccesed) {
        isLoadingBoardSuccesed = false;
        uiRms::writeRMS();
    }
    engine::Node* scrollView = uiChild("ScrollView_top");
    if (auto* scroll = dynamic_cast<engine::Widget*>(scrollView)) {
        scroll->addTouchEventListener(
            [this](engine::Node* sender, touchType type) { scrollTopCallback(sender, type); });
    }
    meRow = uiChild("ProjectNode_Me");
    if (meRow) {
        if (uiData::mobile_NeedUpUI) moveY(meRow, -static_cast<float>(uiData::mobileOffY) * 3.0f / 16.0f);
        meRow->setLocalZOrder(1);
        bindButton("Button_0", &LayerTopLine::menuUpdatenameCallback, meRow);
    }
    // Only this first fill sets the flag picture; the refill after a download passes false and
    // leaves it alone.
    fillOwnRow(true);
    createRows(scrollView);
    ShowBannerCallback();
    scheduleUpdate();
    loadLeaderScore();
    return true;
}

// Reads the standing and the player's data straight from memory, so it works before any reply. An
// unranked 9999999 reads "100/" with the fourth medal, while rank 12 reads "12" with the second.
void LayerTopLine::fillOwnRow(bool withFlag) {
    if (!meRow) return;
    engine::setNodeText(topline::rowChild(meRow, "Text_Name"), uiData::PlayerName);
    if (withFlag) topline::setFlag(meRow, uiData::PlayerCountry);
    engine::setNodeText(topline::rowChild(meRow, "AtlasLabel_top"), topline::ownRankText(theRst));
    engine::setNodeText(topline::rowChild(meRow, "AtlasLabel_score"),
                        topline::ownScoreText(uiData::dayHighScore));
    if (auto* medal = dynamic_cast<engine::Sprite*>(topline::rowChild(meRow, "Sprite_top_pic"))) {
        medal->setTexture(topline::ownMedalImage(theRst));
    }
}

void LayerTopLine::createRows(engine::Node* scrollView) {
    if (!scrollView) return;
    for (int i = 0; i < kRowCount; ++i) {
        engine::RefPtr<engine::Node> row = engine::SceneLoader::load(kRowFile);
        // A row that fails to load ends the list early. Code that walks or indexes rowNodes must
        // therefore use its size and not kRowCount.
        if (!row) return;
        // Rows run downwards from y 2600 in steps of 85, which puts the last one, i = 30, at y 50.
        row->setPosition({kRowX, kFirstRowY - kRowPitch * static_cast<float>(i)});
        scrollView->addChild(row.get(), 0, i + 1);
        rowNodes.push_back(row);
        // The first five rows get null here and keep the picture their scene file gives them.
        if (const char* medal = topline::listMedalImage(i)) {
            if (auto* sprite =
                    dynamic_cast<engine::Sprite*>(topline::rowChild(row.get(), "Sprite_top_pic"))) {
                sprite->setTexture(medal);
            }
        }
        engine::setNodeText(topline::rowChild(row.get(), "AtlasLabel_top"), std::to_string(i + 1));
        topline::fillListRow(row.get(), topline::rowAt(i));
    }
}

void LayerTopLine::update(float) {
    // A rename goes first because it also writes the new nick into rankPlayers; a download picked
    // up in the same frame then refills the rows from that list.
    if (isUpdateNameSuccesed) applyRename();
    if (isLoadingBoardSuccesed) applyDownload();
    // Failures of one frame stack downwards under the success notices' place.
    for (std::size_t i = 0; i < pendingFailureNotices.size(); ++i)
        showNotice(pendingFailureNotices[i], -kNoticePitch * static_cast<float>(i + 1));
    pendingFailureNotices.clear();
}

// A response code of 0 replaces everything pending with the offline notice, and later failures are
// dropped until update has shown it. Notices are compared by pointer, not by text, so callers
// should pass the class's own constants.
void LayerTopLine::reportFailure(const engine::HttpResponse& response, const char* notice) {
    std::vector<const char*>& pending = pendingFailureNotices;
    if (response.responseCode == 0) {
        pending = {kOfflineNotice};
        return;
    }
    if (std::find(pending.begin(), pending.end(), kOfflineNotice) != pending.end()) return;
    if (std::find(pending.begin(), pending.end(), notice) == pending.end()) pending.push_back(notice);
}

void LayerTopLine::applyRename() {
    isUpdateNameSuccesed = false;
    showNotice(kNameUpdatedNotice);
    // Rank 3 changes index 2 in both the stored list and the visible rows. The two sizes are
    // checked separately because the list may hold fewer players than there are rows; an unranked
    // player skips this block.
    if (theRst >= 1 && theRst <= kRowCount) {
        const auto index = static_cast<std::size_t>(theRst - 1);
        std::vector<RankPlayer>& rows = uiData::getInstance()->rankPlayers;
        if (index < rows.size()) rows[index].nick = uiData::PlayerName;
        if (index < rowNodes.size()) {
            engine::setNodeText(topline::rowChild(rowNodes[index].get(), "Text_Name"), uiData::PlayerName);
        }
    }
    if (meRow) engine::setNodeText(topline::rowChild(meRow, "Text_Name"), uiData::PlayerName);
    uiRms::writeRMS();
}

void LayerTopLine::applyDownload() {
    isLoadingBoardSuccesed = false;
    showNotice(kBoardUpdatedNotice);
    fillOwnRow(false);
    for (std::size_t i = 0; i < rowNodes.size(); ++i) {
        topline::fillListRow(rowNodes[i].get(), topline::rowAt(static_cast<int>(i)));
    }
    uiRms::writeRMS();
}

// The notice removes itself after kNoticeSeconds, so nobody keeps a pointer to it. A negative dy
// places it lower.
void LayerTopLine::showNotice(const char* file, float dy) {
    engine::RefPtr<engine::Node> notice = engine::SceneLoader::load(file);
    if (!notice) return;
    uiTools::playTimeLineAni(notice.get(), file, false);
    notice->setPosition(kNoticePosition + engine::Vec2{0, dy});
    addChild(notice.get(), kDialogZOrder);  // over the rows, as a dialog over this one
    notice->runAction(
        engine::Sequence::create({engine::DelayTime::create(kNoticeSeconds), engine::RemoveSelf::create()}));
}

void LayerTopLine::menuCloseCallback(engine::Node*, touchType type) {
    if (type == touchType::Began) playClickSound();
    if (type != touchType::Ended) return;
    // Holds a reference until the method returns, as removal may release the last other one. The
    // parent is tested again after onClosed_ because that callback may itself have removed the
    // dialog.
    engine::RefPtr<LayerTopLine> keep(this);
    if (onClosed_ && parent()) onClosed_();
    if (parent()) removeFromParent(true);
}

void LayerTopLine::scrollTopCallback(engine::Node*, touchType type) {
    if (type == touchType::Began) playClickSound();
}

void LayerTopLine::menuUpdatenameCallback(engine::Node*, touchType type) {
    if (type == touchType::Began) playClickSound();
    if (type == touchType::Ended) ShowUpdateNameLayer();
}

void LayerTopLine::ShowUpdateNameLayer() {
    // The banner comes back through ShowBannerCallback, which the nickname dialog calls when it
    // closes over this screen.
    TeskSDK::closeBanner();
    if (engine::RefPtr<LayerUpdateName> dialog = LayerUpdateName::create()) {
        addChild(dialog.get(), kDialogZOrder);
    }
}

void LayerTopLine::ShowBannerCallback() {
    TeskSDK::closeBanner();
    TeskSDK::showBanner(kBannerPosition);
}

void LayerTopLine::loadLeaderScore() {
    // Cleared before the request goes out, so that an earlier success is not announced as the
    // result of this download.
    isLoadingBoardSuccesed = false;
    LeaderBoardSession::downloadWeek(&LayerTopLine::LoadLeaderScoreCallback);
}

void LayerTopLine::LoadLeaderScoreCallback(engine::HttpClient&, const engine::HttpResponse& response) {
    if (LeaderBoardSession::applyRankingReply(response, tesk::NoScoreRule::KeepScores)) {
        isLoadingBoardSuccesed = true;
    } else {
        reportFailure(response, kBoardFailedNotice);
    }
}

void LayerTopLine::commitScore(int32_t score) {
    LeaderBoardSession::submitWeekScore(score, &LayerTopLine::commitScoreCallback);
}

void LayerTopLine::commitScoreCallback(engine::HttpClient&, const engine::HttpResponse& response) {
    // The flag outlives the dialog: while it stays false, the next dialog's constructor submits
    // the score again. The proof is sent only once the score is confirmed.
    LayerWinEngine::commitWinSucces = tesk::LeaderBoard::checkRegistOrCommitSuccess(&response);
    if (LayerWinEngine::commitWinSucces) {
        LeaderBoardSession::sendHeldProof();
    } else {
        reportFailure(response, kScoreFailedNotice);
    }
}

void LayerTopLine::resetForTests() {
    theRst = tesk::kUnranked;
    isLoadingBoardSuccesed = false;
    isUpdateNameSuccesed = false;
    pendingFailureNotices.clear();
}
