/*
 * Turns key presses into touches sent to the input dispatcher, which the game scene handles as a
 * drag. Taking a piece sends a touch down at its slot, an arrow moves that touch so the piece
 * stands over the next cell, and dropping or putting back lifts it. held_ is the slot being
 * dragged, cursor_ the anchor cell, and finger_ the point where a drop will lift the touch.
 */
#include "puzzle/scene/KeyboardPlay.h"

#include <bit>

#include "data/uiData.h"
#include "engine/core/Director.h"
#include "puzzle/scene/DragPath.h"
#include "puzzle/scene/LayerMain.h"

namespace {

// A touch id of its own, so the keys never end a finger's touch.
constexpr int kKeysTouchId = 8;

// The mask holds one bit per cell index, so the board check has to come first: an off-board cell
// would give a meaningless shift.
bool anchorAllowed(const rules::Shape& shape, rules::CellPos anchor) {
    if (!rules::onBoard(anchor.row, anchor.col)) return false;
    return (shape.mask().anchors >> rules::cellIndex(anchor)) & 1;
}

}  // namespace

KeyboardPlay::KeyboardPlay(LayerMain& game) : game_(game) {
    listener_ = engine::KeyboardListener::create();
    listener_->onKeyPressed = [this](engine::KeyCode key) { onKey(key); };
    engine::Director::shared().input().addKeyboardListener(listener_, &game_);
}

KeyboardPlay::~KeyboardPlay() {
    // The listener is reference counted and can outlive this object, so the callback that captured
    // `this` is dropped.
    listener_->onKeyPressed = nullptr;
}

void KeyboardPlay::onKey(engine::KeyCode key) {
    if (!game_.isFrontmostLayer()) return;
    // A drag the scene ended by itself (the finger's, or the game going to the background)
    // leaves nothing held.
    if (held_ && !game_.isDragging()) held_.reset();
    switch (key) {
        case engine::KeyCode::Digit1:
            return take(0);
        case engine::KeyCode::Digit2:
            return take(1);
        case engine::KeyCode::Digit3:
            return take(2);
        case engine::KeyCode::Tab:
            if (const std::optional<int32_t> slot = nextSlot()) take(*slot);
            return;
        case engine::KeyCode::Up:
            return move(-1, 0);
        case engine::KeyCode::Down:
            return move(1, 0);
        case engine::KeyCode::Left:
            return move(0, -1);
        case engine::KeyCode::Right:
            return move(0, 1);
        case engine::KeyCode::Enter:
        case engine::KeyCode::Space:
            return drop();
        case engine::KeyCode::Backspace:
        case engine::KeyCode::Delete:
            return putBack();
        default:
            return;
    }
}

std::optional<int32_t> KeyboardPlay::nextSlot() const {
    const rules::Offer offer = game_.currentOffer();
    const int32_t from = held_ ? *held_ + 1 : 0;
    for (int32_t k = 0; k < rules::kSlotCount; ++k) {
        // With slot 1 held, from is 2 and the order tried is 2, 0, 1. The held slot comes last,
        // and take ignores it.
        const int32_t slot = (from + k) % rules::kSlotCount;
        if (offer[static_cast<std::size_t>(slot)] != rules::kNoPiece) return slot;
    }
    return std::nullopt;
}

const rules::Shape* KeyboardPlay::heldShape() const {
    if (!held_) return nullptr;
    return rules::shapeFor(uiData::getInstance()->modeShapes, game_.currentOffer()[static_cast<std::size_t>(*held_)]);
}

void KeyboardPlay::take(int32_t slot) {
    if (held_ == slot) return;
    putBack();
    const rules::Offer offer = game_.currentOffer();
    if (offer[static_cast<std::size_t>(slot)] == rules::kNoPiece || game_.isDragging()) return;
    engine::InputDispatcher& input = engine::Director::shared().input();
    finger_ = dragStartPoint(slot);
    input.touchDown(kKeysTouchId, finger_);
    // The scene may refuse the touch. Lifting it at once leaves no key touch down, and held_ stays
    // empty.
    if (!game_.isDragging()) {
        input.touchUp(kKeysTouchId, finger_);
        return;
    }
    held_ = slot;
    // Start where the piece fits, the first such place in reading order; else where it may stand.
    const rules::Shape* shape = heldShape();
    if (!shape) return;
    const uint64_t fitting = rules::fitAnchors(game_.board(), *shape);
    const uint64_t places = fitting ? fitting : shape->mask().anchors;
    if (!places) return;
    // The lowest set bit is the first cell by index: bits 2 and 4 set give cell 2. A zero mask has
    // returned above.
    cursor_ = rules::cellAt(std::countr_zero(places));
    move(0, 0);
}

void KeyboardPlay::move(int32_t dRow, int32_t dCol) {
    const rules::Shape* shape = heldShape();
    if (!shape) return;
    const rules::CellPos next{cursor_.row + dRow, cursor_.col + dCol};
    if (!anchorAllowed(*shape, next)) return;
    cursor_ = next;
    finger_ = dragPointOver(game_, *held_, cursor_);
    engine::Director::shared().input().touchMove(kKeysTouchId, finger_);
}

void KeyboardPlay::drop() {
    if (!held_) return;
    // Emptied before the touch goes up, so whatever the scene runs in answer already sees nothing
    // held.
    held_.reset();
    engine::Director::shared().input().touchUp(kKeysTouchId, finger_);
}

void KeyboardPlay::putBack() {
    if (!held_) return;
    // Released over its own slot, off the board: the scene sends the piece home.
    const engine::Vec2 home = dragStartPoint(*held_);
    held_.reset();
    engine::InputDispatcher& input = engine::Director::shared().input();
    input.touchMove(kKeysTouchId, home);
    input.touchUp(kKeysTouchId, home);
}
