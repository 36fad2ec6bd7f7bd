// Drag and drop: lifting a waiting piece, the landing preview, the drop, and the clearing ticks.
#include <cmath>
#include <optional>

#include "app/MusicHelper.h"
#include "data/uiData.h"
#include "data/uiRms.h"
#include "engine/core/Actions.h"
#include "engine/core/InstantActions.h"
#include "puzzle/rules/Drop.h"
#include "puzzle/rules/Landing.h"
#include "puzzle/rules/Scoring.h"
#include "puzzle/scene/LayerMain.h"

namespace {
// Half the side of a square pick-up box centred on a slot's MODE_XY point, edges included: a slot
// at x 150 is hit from x 50 to 250.
constexpr float kPickUpHalfBox = 100;
constexpr float kLiftedScale = 1.0f;
constexpr float kLiftedCellScale = 0.9f;
constexpr float kWaitingScale = 0.5f;
constexpr float kReturnSeconds = 0.25f;
constexpr uint8_t kShadowOpacity = 150;
constexpr uint8_t kFullOpacity = 255;
constexpr float kShadowScale = 0.9f;
constexpr const char* kPickUpSound = "sound/pickup.ogg";
constexpr const char* kDropFailSound = "sound/drop_fail.ogg";
constexpr const char* kTeachLastTip = "Layer_Teach3.csb";

engine::Vec2 toVec(rules::Point p) {
    return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

const rules::Shape& shapeOf(const ObjMode& piece) {
    return *rules::shapeFor(uiData::getInstance()->modeShapes, piece.getModeId());
}

// Where the lifted piece's cell (0, 0) stands: what the rules' landing test reads.
rules::Point piecePoint(const ObjMode& piece) {
    return {piece.position().x, piece.position().y};
}
}  // namespace

bool LayerMain::onTouchBegan(engine::Touch& touch) {
    // A second finger is refused while a piece is held, because draggedSlot_ and lastTouch_
    // describe one drag at a time.
    if (clearing_.clearing || locked_ || dragging_) {
        return false;
    }
    uiData::IsEnterBackground = false;
    lastTouch_ = touch.location;
    for (int32_t i = 0; i < rules::kSlotCount; ++i) {
        const rules::Point home = MODE_XY[static_cast<size_t>(i)];
        const bool inBox = std::abs(touch.location.x - home.x) <= kPickUpHalfBox &&
                           std::abs(touch.location.y - home.y) <= kPickUpHalfBox;
        // An empty slot is passed over and the search goes on. Where two boxes overlap, the lower
        // slot index wins, as the loop stops at the first hit.
        if (inBox && slot(i)) {
            liftPiece(i);
            break;
        }
    }
    // The touch is claimed even when it hits no piece. The move, end and cancel handlers then do
    // nothing, because dragging_ stays false.
    return true;
}

// The piece jumps to a point kLiftHeight above its slot's MODE_XY, not above the finger's exact
// spot or slotHome_: with a slot at y 150 it stands at y 350. The finger's offset from the slot
// centre therefore stays between them during the drag.
void LayerMain::liftPiece(int32_t i) {
    draggedSlot_ = i;
    dragging_ = true;
    ObjMode* piece = slot(i);
    const rules::Point home = MODE_XY[static_cast<size_t>(i)];
    // Running actions are stopped before position and scale are set. Otherwise a return still
    // under way would go on pulling the lifted piece back to its slot.
    piece->stopActionByTag(kReturnActionTag);
    piece->stopActionByTag(ObjMode::kGrowActionTag);
    piece->setPosition(static_cast<float>(home.x), static_cast<float>(home.y) + kLiftHeight);
    piece->setScale(kLiftedScale);
    piece->setJewelsScale(kLiftedCellScale);
    piece->setLocalZOrder(1);
    litBits_ = 0;
    MusicHelper::shared()->playEffect(kPickUpSound);
}

void LayerMain::onTouchMoved(engine::Touch& touch) {
    if (!dragging_) {
        return;
    }
    ObjMode* piece = slot(draggedSlot_);
    const engine::Vec2 delta = touch.location - lastTouch_;
    // The piece moves by whole units: a delta of (3.7, -2.6) moves it by (3, -2). The fraction is
    // not carried over, since lastTouch_ takes the full new position.
    piece->setPosition(piece->position() + engine::Vec2{std::trunc(delta.x), std::trunc(delta.y)});
    lastTouch_ = touch.location;
    refreshPreview();
}

// The order matters here. The rules write the shadows into board_, showPreviewLooks brings the
// jewels in line with them, and only then are the landing cells dimmed, because showPreviewLooks
// puts opacity and scale back to full on jewels shadowed before.
void LayerMain::refreshPreview() {
    ObjMode* piece = slot(draggedSlot_);
    const rules::Shape& shape = shapeOf(*piece);
    const rules::Preview preview = rules::previewDrop(board_, geometry_, shape, piecePoint(*piece),
                                                      piece->getColorId(), uiData::teachIndex);
    // Both results are kept in members because showTouchModeDisStep reads them. anchor_ may be
    // used to find jewels only when the landing fits.
    anchor_ = preview.landing.anchor;
    litBits_ = preview.scan.litBits;
    showPreviewLooks(preview.landing.fits);
    if (!preview.landing.fits) {
        showTouchModeDisStep(false);
        return;
    }
    for (const RowColData& cell : shape) {
        engine::Node* jewel = jewelUnder(anchor_, cell).node();
        jewel->setOpacity(kShadowOpacity);
        jewel->setScale(kShadowScale);
    }
    showTouchModeDisStep(true);
}

// The indices are not checked against the board, so callers must pass the anchor of a landing that
// fits, for which every cell of the shape lies on the board.
ObjJewel& LayerMain::jewelUnder(rules::CellPos anchor, const RowColData& cell) {
    return *jewels_[static_cast<size_t>(rules::cellIndex({anchor.row + cell.row, anchor.col + cell.col}))];
}

void LayerMain::resetPreviewLooks() {
    showPreviewLooks(false);
}

void LayerMain::showPreviewLooks(bool withBoardShadows) {
    // A jewel that showed a preview look goes back to its cell: the jewel's own shadow decides,
    // so the −1 a new cell starts with is reset as well, and the preview's shrinking goes with
    // its shadow (a cell left at 0.9 would make the board uneven). The rules reset the board's
    // shadows themselves, in the preview and in the drop. Each jewel goes straight to its new
    // look, so one that stays shadowed from one move of the finger to the next is not shown as
    // its cell in between.
    for (size_t i = 0; i < board_.cells.size(); ++i) {
        ObjJewel& jewel = *jewels_[i];
        const bool previewed = jewel.getShadowID() != rules::kEmptyColor;
        int32_t look = previewed ? board_.cells[i].id : rules::kEmptyColor;
        const int32_t shadow = board_.cells[i].shadowID;
        // A board shadow wins over the cell's own colour: a cell of colour 3 with shadow 5 shows
        // 5, and shows 3 again once a later pass finds the shadow gone. A jewel with neither an
        // old look nor a new one is left untouched.
        if (withBoardShadows && shadow != rules::kEmptyColor) look = shadow;
        if (previewed || look != rules::kEmptyColor) jewel.setShadowID(look);
        if (previewed) {
            jewel.node()->setOpacity(kFullOpacity);
            jewel.node()->setScale(1.0f);
        }
    }
}

// Unlike showPreviewLooks, this only adds shadows and never takes a look away, so it can run after
// a drop has given the jewels their new colours.
void LayerMain::showBoardShadows() {
    // The rules shadow the landing cells and every cell of a completed line.
    for (size_t i = 0; i < board_.cells.size(); ++i) {
        const int32_t shadow = board_.cells[i].shadowID;
        if (shadow != rules::kEmptyColor && jewels_[i]->getShadowID() != shadow) {
            jewels_[i]->setShadowID(shadow);
        }
    }
}

void LayerMain::showTouchModeDisStep(bool withBoard) {
    ObjMode* piece = slot(draggedSlot_);
    const rules::Shape& shape = shapeOf(*piece);
    for (size_t k = 0; k < shape.size(); ++k) {
        // Bit k of litBits_ stands for cell k of the shape: a value of 5 (binary 101) shows cells
        // 0 and 2 at full size and cell 1 at 0.9. The test on 64 comes first because shifting a
        // 64-bit value by 64 or more is undefined.
        const float scale = (k < 64 && (litBits_ >> k) & 1u) ? 1.0f : kShadowScale;
        piece->setJewelScale(k, scale);
        if (withBoard) {
            jewelUnder(anchor_, shape[k]).node()->setScale(scale);
        }
    }
}

void LayerMain::onTouchEnded(engine::Touch&) {
    if (!dragging_) {
        return;
    }
    if (clearing_.clearing || locked_) {
        // A lifted piece is never left hanging, whatever stopped the game meanwhile.
        dragging_ = false;
        returnPiece(true);
        return;
    }
    dragging_ = false;
    resetPreviewLooks();
    ObjMode* piece = slot(draggedSlot_);
    // The landing is worked out again from the piece's present position, not taken from anchor_,
    // which is only as recent as the last move and says nothing of a piece released straight after
    // the lift.
    const std::optional<rules::DropEvent> drop =
        rules::dropPiece(board_, geometry_, shapeOf(*piece), piecePoint(*piece), piece->getColorId(),
                         uiData::teachIndex, clearing_);
    if (!drop) {
        MusicHelper::shared()->playEffect(kDropFailSound);
        returnPiece(true);
        return;
    }
    showDrop(*drop);
}

void LayerMain::onTouchCancelled(engine::Touch&) {
    // Treated like a failed drop: the piece goes home and the board stays playable.
    if (!dragging_) {
        return;
    }
    dragging_ = false;
    resetPreviewLooks();
    // No drop runs on this path to reset the shadows that the last preview left in board_, so they
    // are cleared here.
    rules::clearColorShadow(board_);
    returnPiece(true);
}

// Scale and draw order change at once; only the way home is animated. The target is slotHome_,
// which includes the centring offset that the lift ignored. The piece can be picked up again on
// its way, since liftPiece stops the tagged move.
void LayerMain::returnPiece(bool animated) {
    dragging_ = false;
    ObjMode* piece = slot(draggedSlot_);
    if (!piece) {
        return;
    }
    piece->setScale(kWaitingScale);
    piece->setJewelsScale(1.0f);
    piece->setLocalZOrder(0);
    piece->stopActionByTag(kReturnActionTag);
    const engine::Vec2 home = toVec(slotHome(draggedSlot_));
    if (!animated) {
        piece->setPosition(home);
        return;
    }
    auto move = engine::MoveTo::create(kReturnSeconds, home);
    move->setTag(kReturnActionTag);
    piece->runAction(move);
}

void LayerMain::showDrop(const rules::DropEvent& drop) {
    if (uiData::teachIndex <= rules::kTeachDone) {
        removeTeachOverlay();
    }
    MusicHelper::shared()->playEffect("sound/hitcoll2.ogg");
    // This reference keeps the piece alive to the end of the method, although its node leaves the
    // scene and its slot is cleared further down.
    engine::RefPtr<ObjMode> piece = slots_[static_cast<size_t>(draggedSlot_)];
    const rules::Shape& shape = shapeOf(*piece);
    if (proof_) {
        proof_->drops.push_back({.slot = draggedSlot_, .anchor = drop.anchor});
    }
    for (const RowColData& cell : shape) {
        jewelUnder(drop.anchor, cell).setID(piece->getColorId());
    }
    if (drop.scan.any) {
        showBoardShadows();
        const engine::Vec2 at = piece->position();
        addShowScore(drop.lineBonus, {at.x, at.y});
        if (const char* banner = rules::praiseBanner(drop.praise)) {
            addShowAchieveRate(banner);
        }
        const int32_t lines = drop.linesCompleted;
        // The line count is copied into the callback because the drop event no longer exists when
        // it runs half a second later.
        runAction(
            engine::Sequence::create({engine::DelayTime::create(0.5f),
                                      engine::CallFunc::create([this, lines] { addDisLineSound(lines); })}));
    }
    // This comes before a new set is dealt, because generation reads uiData::curScore.
    creditCells(drop.cellsPlaced);
    if (clearFeel_) clearFeel_->dropped(drop.linesCompleted);
    piece->removeFromParent(true);
    // The slot must be emptied before currentOffer() is asked, or the last piece of a set would
    // still count and no new set would be dealt.
    slots_[static_cast<size_t>(draggedSlot_)] = nullptr;
    if (rules::offerEmpty(currentOffer())) {
        produceMode();
    }
    saveIfSettled();
    // checkGameOver stands first so that it runs even during clearing: it also updates the pieces'
    // brightness and the hint. Its verdict is put off while lines are clearing, since they may
    // make room; endOfClearing asks again.
    if (checkGameOver() && !clearing_.clearing) {
        locked_ = true;
        ShowLayerContinue();
    }
}

// Plays one clearing tick. The end is handled last, after this tick's bursts and sound, because
// endOfClearing may replace the board or open the revive dialog.
void LayerMain::updateEngine() {
    const rules::TickEvents tick = rules::updateEngine(clearing_, board_, uiData::teachIndex);
    for (const rules::Explosion& explosion : tick.exploded) {
        jewels_[static_cast<size_t>(rules::cellIndex(explosion.cell))]->setDisExp(*burstLayer_);
    }
    if (tick.soundIndex > 0) {
        MusicHelper::shared()->playEffect(rules::clearingSoundName(tick.soundIndex));
    }
    if (tick.finished) {
        endOfClearing();
    }
}

void LayerMain::endOfClearing() {
    if (uiData::teachIndex == 1) {
        addTeach2();
    } else if (uiData::teachIndex == 2) {
        removePraiseBanners();
        removeTeachOverlay();
        setBoardFromColors(rules::TeachMap3);
        // The index is set before the write, so that the finished tutorial is what gets stored.
        uiData::teachIndex = rules::kTeachDone;
        uiRms::writeRMS();
        showLastTutorialTip();
    } else {
        if (clearFeel_ && boardEmpty() && !onTutorialBoard_) clearFeel_->boardCleared();
        // Dropped after the first clearing on the last tutorial board, whether or not it emptied
        // the board, so later emptyings are celebrated.
        onTutorialBoard_ = false;
    }
    saveIfSettled();
    endIfNothingFits();
}

void LayerMain::showLastTutorialTip() {
    // The last board has no cover, only a word on what the game is about.
    addTeachOverlay(kTeachLastTip);
    onTutorialBoard_ = true;
}

void LayerMain::endIfNothingFits() {
    if (checkGameOver()) {
        // The lock comes before the dialog or the grey-out, so no new touch can lift a piece. Only
        // an accepted revive or a restart takes it off again.
        locked_ = true;
        ShowLayerContinue();
    }
}
