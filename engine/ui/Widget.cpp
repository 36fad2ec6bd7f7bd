/*
 * Routes a claimed touch either to the widget's own hooks or to a scroll view above it.
 * `touchBegan` decides the claim; after that each move first asks whether a scroll view wants the
 * drag. Once one does, `dragTaker_` is set, the widget sees a cancel, and the remaining moves and
 * the end go to that view. The hooks update the highlight before they report to the callback, so a
 * handler sees the new state.
 */
#include "engine/ui/Widget.h"

#include "engine/core/Director.h"
#include "engine/ui/ScrollView.h"

namespace engine {

RefPtr<Widget> Widget::create() {
    return createInitialised<Widget>();
}

// Out of line: the scroll view a drag went to is only declared in the header.
Widget::Widget() = default;
Widget::~Widget() = default;

bool Widget::init() {
    listener_ = TouchListener::create();
    listener_->setSwallowTouches(true);
    // Each handler keeps the widget alive: a callback may remove it from the scene.
    listener_->onTouchBegan = [this](Touch& touch) {
        RefPtr<Widget> keep(this);
        return touchBegan(touch);
    };
    listener_->onTouchMoved = [this](Touch& touch) {
        RefPtr<Widget> keep(this);
        // Asked before `touchMoved`, so the move that starts a scroll reaches the callback as
        // Canceled and not as Moved.
        if (!dragTaker_) {
            if (ScrollView* scroller = scrollerTakingOver(touch)) {
                // Stored before the cancel runs the callback: the reference keeps the view alive
                // for the next call even if the handler takes it out of the scene.
                dragTaker_ = RefPtr<ScrollView>(scroller);
                touchCancelled(touch);
                dragTaker_->takeDragFromChild(touch);
                return;
            }
        }
        if (dragTaker_) return dragTaker_->childDragMoved(touch);
        touchMoved(touch);
    };
    listener_->onTouchEnded = [this](Touch& touch) {
        RefPtr<Widget> keep(this);
        // Moving the reference out ends the handover before the view is called, so the next touch
        // starts without a taker; the local keeps the view alive meanwhile.
        if (RefPtr<ScrollView> taker = std::move(dragTaker_)) return taker->childDragEnded(touch, false);
        touchEnded(touch);
    };
    listener_->onTouchCancelled = [this](Touch& touch) {
        RefPtr<Widget> keep(this);
        if (RefPtr<ScrollView> taker = std::move(dragTaker_)) return taker->childDragEnded(touch, true);
        touchCancelled(touch);
    };
    return true;
}

void Widget::setSwallowTouches(bool swallow) {
    listener_->setSwallowTouches(swallow);
}

void Widget::onEnter() {
    Node::onEnter();
    // Registering again after a clean-up dropped the listener; never twice.
    InputDispatcher& input = Director::shared().input();
    input.removeListener(listener_.get());
    input.addTouchListener(listener_, this);
}

ScrollView* Widget::scrollerTakingOver(const Touch& touch) const {
    // Scroll views keep their own drags; nested scrolling is not handed around.
    if (dynamic_cast<const ScrollView*>(this)) return nullptr;
    for (Node* ancestor = parent(); ancestor; ancestor = ancestor->parent()) {
        // The nearest scroll view alone decides; if it declines, those further up are not asked.
        if (auto* scroller = dynamic_cast<ScrollView*>(ancestor))
            return scroller->wantsDragFromChild(touch) ? scroller : nullptr;
    }
    return nullptr;
}

bool Widget::acceptsTouchAt(Vec2 worldPoint) const {
    if (!hitTest(worldPoint)) return false;
    for (const Node* ancestor = parent(); ancestor; ancestor = ancestor->parent()) {
        const auto* widget = dynamic_cast<const Widget*>(ancestor);
        if (widget && widget->clipsChildren() && !widget->hitTest(worldPoint)) return false;
    }
    return true;
}

void Widget::report(TouchEventType type) {
    // Calls a copy, because a handler may replace `touchCallback_` and would otherwise destroy the
    // function that is running.
    if (auto callback = touchCallback_) callback(this, type);
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    highlightChanged();
}

bool Widget::touchBegan(Touch& touch) {
    if (!touchEnabled_ || !enabled_ || !acceptsTouchAt(touch.location)) return false;
    setHighlighted(true);
    report(TouchEventType::Began);
    return true;
}

void Widget::touchMoved(Touch& touch) {
    // Sliding out of the box drops the highlight and sliding back restores it; Moved is reported
    // in both cases.
    setHighlighted(acceptsTouchAt(touch.location));
    report(TouchEventType::Moved);
}

void Widget::touchEnded(Touch& touch) {
    // Tested before the highlight hook and the callback run, since either may change the layout.
    const bool inside = acceptsTouchAt(touch.location);
    setHighlighted(false);
    report(inside ? TouchEventType::Ended : TouchEventType::Canceled);
}

void Widget::touchCancelled(Touch&) {
    setHighlighted(false);
    report(TouchEventType::Canceled);
}

}  // namespace engine
