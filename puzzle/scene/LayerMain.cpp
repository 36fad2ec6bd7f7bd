// Set-up, the board and its tutorial boards, the frame step, the pause button and the back key.
#include "puzzle/scene/LayerMain.h"

#include "app/MusicHelper.h"
#include "app/sdk/TeskSDK.h"
#include "data/Tools.h"
#include "data/uiData.h"
#include "data/uiRms.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/InputDispatcher.h"
#include "engine/core/Log.h"
#include "engine/render/ClippingNode.h"
#include "engine/ui/SceneLoader.h"
#include "puzzle/rules/Landing.h"
#include "screens/LayerPauseGame.h"
#include "screens/LayerRate.h"
#include "screens/base/uiTools.h"

bool LayerMain::isBreakingNewTop = false;
const std::array<rules::Point, rules::kSlotCount> LayerMain::MODE_XY_BASE = rules::kModeXyBase;
// Static so that dragStartPoint can read it without a layer. The constructor replaces these values
// with the positions for the current safe area, while MODE_XY_BASE keeps the unshifted ones.
std::array<rules::Point, rules::kSlotCount> LayerMain::MODE_XY = rules::kModeXyBase;

namespace {
constexpr const char* kSceneFile = "Scene_Main.csb";
constexpr engine::Vec2 kScorePanelAside{0, 1200};
constexpr float kPanelSlideSeconds = 0.3f;
constexpr int32_t kBannerRefreshFrame = 599;
constexpr int32_t kTeachOverlayZ = 1001;
// Bursts of cleared cells: above the jewels, the pieces and the points popups.
constexpr int32_t kBurstZ = 2;

rules::SafeArea currentSafeArea() {
    return {.needUp = uiData::mobile_NeedUpUI,
            .needRight = uiData::mobile_NeedRightUI,
            .offX = uiData::mobileOffX,
            .offY = uiData::mobileOffY};
}

bool safeAreaShifted() {
    return uiData::mobile_NeedUpUI || uiData::mobile_NeedRightUI;
}

void moveBy(engine::Node* node, int32_t dx, int32_t dy) {
    if (node) {
        node->setPosition(node->position() + engine::Vec2{static_cast<float>(dx), static_cast<float>(dy)});
    }
}
}  // namespace

engine::RefPtr<engine::Scene> LayerMain::createScene() {
    return createScene(Tools::drawSeed());
}

// The scene is returned even when the layer fails to initialise; it is then empty.
engine::RefPtr<engine::Scene> LayerMain::createScene(uint32_t gameSeed) {
    auto scene = engine::Scene::create();
    if (auto layer = engine::createInitialised<LayerMain>(gameSeed)) {
        scene->addChild(layer);
    }
    return scene;
}

// Resets the game state shared through uiData and fixes the layout before init runs, because the
// jewels and pieces made there take their positions from geometry_ and MODE_XY. Both best-score
// fields take the stored high score as it stands before this game.
LayerMain::LayerMain() {
    uiData::IsEnterBackground = false;
    uiData::curScore = 0;
    shownBest_ = uiData::highScore;
    bestAtStart_ = uiData::highScore;
    shownScore_ = uiData::curScore;
    const rules::SafeArea area = currentSafeArea();
    geometry_ = rules::boardGeometryFor(area);
    uiData::engineRow = rules::kBoardRows;
    uiData::engineCol = rules::kBoardCols;
    uiData::engineStarX = geometry_.engineStarX;
    uiData::engineStarY = geometry_.engineStarY;
    uiData::engineSpaceW = geometry_.engineSpaceW;
    uiData::engineSpaceH = geometry_.engineSpaceH;
    MODE_XY = rules::slotPositionsFor(area);
    isBreakingNewTop = false;
    uiData::isEasy = true;
}

bool LayerMain::init() {
    return init(Tools::drawSeed());
}

// The order matters. setUpFrame creates the board layer that setBg fills with jewels, easy_ must
// be read before startDealing copies it into the proof, and startDealing seeds the generator
// before setBg produces pieces. finishSetUp schedules the frame updates last, so no update runs on
// a half-built board.
bool LayerMain::init(uint32_t gameSeed) {
    if (!setUpFrame()) {
        return false;
    }
    easy_ = easyInputsNow();
    startDealing(gameSeed);
    setBg();
    finishSetUp();
    saveIfSettled();
    return true;
}

bool LayerMain::setUpFrame() {
    if (!LayerBase::init()) {
        return false;
    }

    TeskSDK::rewardAdCallback_ = &LayerMain::onRewardVideoAdResult;

    keyListener_ = engine::KeyboardListener::create();
    keyListener_->onKeyReleased = [this](engine::KeyCode key) { onKeyReleased(key); };
    engine::Director::shared().input().addKeyboardListener(keyListener_, this);
    keyboardPlay_ = std::make_unique<KeyboardPlay>(*this);

    if (!loadUiRoot(kSceneFile)) {
        // Play on without the frame: the board and the pieces do not depend on it.
        auto empty = engine::Node::create();
        addChild(empty);
        uiRoot = empty.get();
    }
    findWidgets();
    shiftForSafeArea();
    liftStartBanner();
    // Added after liftStartBanner has put the banner into this layer, so the cells draw over it.
    boardLayer_ = engine::Node::create();
    addChild(boardLayer_);
    burstLayer_ = engine::Node::create();
    addChild(burstLayer_, kBurstZ);
    return true;
}

void LayerMain::finishSetUp() {
    // Created once the frame, board and burst layers exist, as it is handed their nodes. The start
    // banner is listed separately because liftStartBanner has taken it out of nodeUiMid_.
    clearFeel_ = ClearFeel::create(geometry_);
    if (clearFeel_) {
        addChild(clearFeel_, ClearFeel::kZOrder);
        // The board's frame and its jewels shake; the background, bars and tray hold still.
        clearFeel_->shakeAlong({nodeUiMid_, boardLayer_.get(), burstLayer_.get(), startNode_});
    }
    MusicHelper::shared()->loadGAMEEffect();
    updateShowScore();
    MusicHelper::shared()->playEffect("sound/ready.mp3");
    TeskSDK::closeBanner();
    TeskSDK::showBanner(4);
    if (!uiData::firstRate && uiData::winCount > 2) {
        // Set even if the dialog cannot be created, and written out below, so the question is not
        // repeated at the next game.
        uiData::firstRate = true;
        if (auto rate = LayerRate::create()) {
            openDialog(this, rate);
        }
        uiRms::writeRMS();
    }
    scheduleUpdate();
}

void LayerMain::findWidgets() {
    nodeUiTop_ = uiRoot->getChildByName("Node_UI_Top");
    nodeUiMid_ = uiRoot->getChildByName("Node_UI_Mid");
    nodeUiDown_ = uiRoot->getChildByName("Node_UI_Down");
    if (nodeUiTop_) {
        // The cast gives null both for a missing button and for a node that is not a widget, so
        // either case just leaves the pause button without a listener.
        if (auto* pause = dynamic_cast<engine::Widget*>(nodeUiTop_->getChildByName("Button_Pause"))) {
            pause->addTouchEventListener([this](engine::Node* sender, engine::TouchEventType type) {
                menuPauseCallback(sender, type);
            });
        }
        scorePanel_ = nodeUiTop_->getChildByName("Panel_score");
    }
    if (scorePanel_) {
        bestLabel_ = ScoreLabel(scorePanel_->getChildByName("AtlasLabel_High_Score"));
        scoreLabel_ = ScoreLabel(scorePanel_->getChildByName("AtlasLabel_Score"));
        imageTop_ = scorePanel_->getChildByName("Image_Top");
        badge_ = scorePanel_->getChildByName("ProjectNode_Top");
    }
    if (nodeUiMid_) {
        easyIndicator_ = nodeUiMid_->getChildByName("Sprite_shuye");
        startNode_ = nodeUiMid_->getChildByName("ProjectNode_start");
    }
    if (startNode_) {
        // Hidden until openStartAni shows it.
        startNode_->setVisible(false);
        startTimeline_ = uiTools::playTimeLineAni(startNode_, "Node_Map_Start.csb", true);
    }
    if (badge_) {
        badge_->setVisible(false);
        badgeTimeline_ = uiTools::playTimeLineAni(badge_, "Node_Top_Ani.csb", true);
    }
}

// The middle, top and bottom groups move by different amounts on top of the root's sideways shift.
// With offX 80 and offY 100 the root goes 40 right, the middle 50 up, the top 50 + 25 = 75 and the
// bottom 50 - 25 = 25. The moves are relative, so calling this twice on the same frame would shift
// it twice.
void LayerMain::shiftForSafeArea() {
    if (!safeAreaShifted()) {
        return;
    }
    const int32_t offX = uiData::mobileOffX;
    const int32_t offY = uiData::mobileOffY;
    moveBy(uiRoot, offX / 2, 0);
    moveBy(nodeUiMid_, 0, offY / 2);
    moveBy(nodeUiTop_, 0, offY / 2 + offY / 4);
    moveBy(nodeUiDown_, 0, offY / 2 - offY / 4);
}

void LayerMain::liftStartBanner() {
    if (!startNode_ || !startNode_->parent()) {
        return;
    }
    // The start banner moves for most of its second and a half. Drawn among the frame's parts,
    // before the tray and the bars, it would have those drawn again every frame; drawn after
    // them (it never overlaps them) and still beneath the board's cells, it looks the same and
    // leaves them in the renderer's kept frame base.
    engine::RefPtr<engine::Node> banner(startNode_);
    // Converted while the banner still has its parent, and after shiftForSafeArea, so the
    // safe-area shift is carried into this layer's coordinates.
    const engine::Vec2 at = convertToNodeSpace(banner->parent()->convertToWorldSpace(banner->position()));
    // The local reference keeps the banner alive while it has no parent.
    banner->removeFromParent(false);
    banner->setPosition(at);
    addChild(banner, 0);
}

void LayerMain::startDealing(uint32_t gameSeed) {
    gameSeed_ = gameSeed;
    dealRandom_ = PortableRandom(gameSeed);
    // This is the first draw from the seeded generator, ahead of the pieces. Moving it, or adding
    // a draw before it, would change what every seed deals.
    ObjMode::COLOR_BASE = dealRandom_.nextInt(rules::kJewelColors);
    // Cleared first, so a game that does not qualify below cannot keep the proof of the one
    // before.
    proof_.reset();
    // A game that starts in the tutorial plays on set boards and fixed pieces, and a restart
    // after a revive offer keeps that offer's easy phase: neither replays from a seed alone.
    if (uiData::teachIndex >= rules::kTeachDone && !reviveOffered_) {
        proof_ = rules::GameProof{.seed = gameSeed,
                                  .catalogueId = rules::catalogueIdentity(uiData::getInstance()->modeShapes),
                                  .easy = rules::EasyInputs::of(easy_)};
    }
}

// The jewels must exist before a tutorial map can colour them. When teachMapFor has no map for the
// current step, the board stays empty as addJewels left it.
void LayerMain::setBg() {
    addJewels();
    if (const auto* map = rules::teachMapFor(uiData::teachIndex)) {
        setBoardFromColors(*map);
    }
    if (uiData::teachIndex > 2) {
        openStartAni();
    }
    produceMode();
    if (uiData::teachIndex == 0) {
        addTeachOverlay("Layer_Teach1.csb");
    }
}

// Makes one jewel per cell, stored under its cell index. setBoardFromColors relies on that same
// index to pair a colour with its jewel.
void LayerMain::addJewels() {
    for (int32_t index = 0; index < rules::kBoardCells; ++index) {
        auto jewel = std::make_unique<ObjJewel>();
        jewel->setID(0);
        const rules::Point centre = rules::cellCenter(geometry_, rules::cellAt(index));
        jewel->setXY(static_cast<int32_t>(centre.x), static_cast<int32_t>(centre.y));
        boardLayer_->addChild(jewel->node());
        jewels_[static_cast<size_t>(index)] = std::move(jewel);
    }
    board_ = {};
}

// Writes each colour to both board_ and the jewel on screen, so the rules and the picture agree.
// Changing one without the other would let pieces land on cells that look taken.
void LayerMain::setBoardFromColors(const std::array<int32_t, rules::kBoardCells>& colors) {
    for (int32_t index = 0; index < rules::kBoardCells; ++index) {
        const auto i = static_cast<size_t>(index);
        board_.setId(rules::cellAt(index), colors[i]);
        jewels_[i]->setID(colors[i]);
    }
}

void LayerMain::addTeachOverlay(const char* file) {
    engine::RefPtr<engine::Node> overlay = engine::SceneLoader::load(file);
    if (!overlay) {
        return;
    }
    uiTools::playTimeLineAni(overlay, file, true);
    addChild(overlay, kTeachOverlayZ, kTeachOverlayTag);
    if (safeAreaShifted()) {
        overlay->setPosition(static_cast<float>(uiData::mobileOffX / 2),
                             static_cast<float>(uiData::mobileOffY / 2));
    }
    engine::RefPtr<engine::Node> cover(overlay->getChildByName("Panel_bg"));
    engine::RefPtr<engine::Node> stencil(overlay->getChildByName("Node_sencil"));
    if (!cover || !stencil) {
        return;
    }
    // The cover and stencil move from the overlay into the clipping node; the references above
    // keep them alive in between.
    cover->removeFromParent(false);
    stencil->removeFromParent(false);
    if (uiData::mobile_NeedUpUI) {
        // Takes back part of the overlay's own shift. With offY 100 the overlay rises 50 and this
        // part drops 25, a net 25, which matches the bottom bar in shiftForSafeArea.
        moveBy(stencil->getChildByName("Sprite_down"), 0, -(uiData::mobileOffY / 4));
    }
    auto clip = engine::ClippingNode::create(stencil);
    // Inverted, the clip draws the cover everywhere except where the stencil is, which leaves
    // holes that show the game beneath.
    clip->setInverted(true);
    clip->setAlphaThreshold(0.5f);
    clip->addChild(cover);
    overlay->addChild(clip, -1);
}

void LayerMain::removeTeachOverlay() {
    removeChildByTag(kTeachOverlayTag);
}

void LayerMain::removePraiseBanners() {
    while (getChildByTag(kPraiseBannerTag)) removeChildByTag(kPraiseBannerTag);
}

// Asks the rules board, not the jewels, so effects still playing on screen make no difference.
bool LayerMain::boardEmpty() const {
    return board_.occupied() == 0;
}

void LayerMain::addTeach2() {
    // The praise of the board just cleared must not hang over the next one.
    removePraiseBanners();
    // Both overlays use the same tag, so the old one has to go before the new one is added.
    removeTeachOverlay();
    setBoardFromColors(rules::TeachMap2);
    addTeachOverlay("Layer_Teach2.csb");
}

void LayerMain::openStartAni() {
    if (!startNode_ || !startTimeline_) {
        return;
    }
    startNode_->setVisible(true);
    startTimeline_->gotoFrameAndPlay(0, false);
    // The timeline plays once without looping, and its last frame hides the banner again through
    // EndActionStart.
    startTimeline_->setLastFrameCallback([this] { EndActionStart(); });
}

void LayerMain::EndActionStart() {
    if (startNode_) {
        startNode_->setVisible(false);
    }
    if (startTimeline_) {
        startTimeline_->clearLastFrameCallback();
    }
}

void LayerMain::update(float dt) {
    RewardVideoLogic();
    // The count is compared before it is increased and does not wrap here, so the banner is
    // renewed when it passes 599, not at every 600 frames.
    if (frameCounter_++ == kBannerRefreshFrame) {
        TeskSDK::closeBanner();
        TeskSDK::showBanner("default", 4);
    }
    if (dragging_ && uiData::IsEnterBackground) {
        uiData::IsEnterBackground = false;
        // A drag cannot go on across a stay in the background, where the finger's release may be
        // lost, so the piece is sent back.
        returnPiece(false);
    }
    updateShowScore();
    // updateEngine runs on the timer's ticks, at most once a frame however long dt was.
    if (tickTimer_.advance(dt)) {
        updateEngine();
    }
}

void LayerMain::onKeyReleased(engine::KeyCode key) {
    if (key != engine::KeyCode::Back) {
        return;
    }
    // Settings and progress are handed over for saving before onQuit, since the app may end there.
    uiRms::writeRMS();
    flushProgress();
    TeskSDK::onQuit();
}

// The press only clicks; the dialog opens on release. While locked_ is set, both are ignored.
void LayerMain::menuPauseCallback(engine::Node*, engine::TouchEventType type) {
    if (locked_) {
        return;
    }
    if (type == engine::TouchEventType::Began) {
        MusicHelper::shared()->playEffect("sound/click.mp3");
    } else if (type == engine::TouchEventType::Ended) {
        showLayerPause();
    }
}

// Does nothing during the tutorial. Otherwise the score panel slides aside, progress is saved
// before the dialog opens, and the resume action brings the panel back through ScoreMoveRight.
void LayerMain::showLayerPause() {
    if (uiData::teachIndex < rules::kTeachDone) {
        return;
    }
    if (scorePanel_) {
        scorePanel_->runAction(engine::MoveTo::create(kPanelSlideSeconds, kScorePanelAside));
    }
    saveProgress();
    if (auto pause = LayerPauseGame::create()) {
        pause->setGameActions({.resume = [this] { ScoreMoveRight(); },
                               .restart = [this] { resetGame(); },
                               .leave = [this] {
                                   saveProgress();
                                   flushProgress();
                               }});
        openDialog(this, pause);
    }
}

void LayerMain::ScoreMoveRight() {
    if (!scorePanel_) {
        return;
    }
    // A quick resume can come while the 0.3 second slide out is still running; without this stop,
    // two moves would pull the panel in different directions.
    scorePanel_->stopAllActions();
    scorePanel_->runAction(engine::MoveTo::create(kPanelSlideSeconds, kScorePanelHome));
}

// Puts a new piece into a slot and records its waiting position, which depends on both the slot's
// point and the piece's shape. If the piece cannot be created the slot stays null, and
// currentOffer reports it as empty.
void LayerMain::placePiece(int32_t slotIndex, int32_t pieceId, int32_t colorId) {
    const auto i = static_cast<size_t>(slotIndex);
    slots_[i] = ObjMode::create(pieceId, colorId);
    if (!slots_[i]) {
        return;
    }
    const rules::Shape* shape = rules::shapeFor(uiData::getInstance()->modeShapes, pieceId);
    slotHome_[i] = rules::waitingPosition(MODE_XY[i], *shape);
    slots_[i]->setPosition(static_cast<float>(slotHome_[i].x), static_cast<float>(slotHome_[i].y));
    addChild(slots_[i]);
}

// Built afresh from the pieces now in the slots, so it cannot fall out of step with them. A null
// slot keeps its entry from kEmptyOffer.
rules::Offer LayerMain::currentOffer() const {
    rules::Offer offer = rules::kEmptyOffer;
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i]) {
            offer[i] = slots_[i]->getModeId();
        }
    }
    return offer;
}
