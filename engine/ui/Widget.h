#pragma once
// Base of the touchable UI widgets: touch claiming inside the widget's box, the touch
// callback with its four event types, enabled and highlighted states.

#include <functional>

#include "engine/core/Node.h"
#include "engine/core/TouchListener.h"

namespace engine {

class ScrollView;

/// The touch events a widget reports, with the values game handlers compare against.
enum class TouchEventType { Began = 0, Moved = 1, Ended = 2, Canceled = 3 };

/// A node that can take touches. While touch is enabled (and the widget, its ancestors are
/// visible and it is on screen) a touch that begins inside its content box — and inside
/// every clipping ancestor — is claimed and, by default, swallowed. The callback then gets
/// Began, any Moved, and Ended when the finger lifts inside the box or Canceled otherwise.
/// Inside a scroll view, a touch that drags along the view's direction turns into a scroll:
/// the widget gets Canceled and the view takes the rest of the drag. Handlers may remove the
/// widget.
class Widget : public Node {
public:
    using TouchCallback = std::function<void(Node* sender, TouchEventType type)>;

    static RefPtr<Widget> create();
    Widget();
    ~Widget() override;
    bool init() override;

    void addTouchEventListener(TouchCallback callback) { touchCallback_ = std::move(callback); }
    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchEnabled() const { return touchEnabled_; }
    void setSwallowTouches(bool swallow);
    /// A disabled widget takes no touches (buttons also show their disabled look).
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    /// True while a claimed touch is down inside the widget.
    bool isHighlighted() const { return highlighted_; }
    /// Whether this widget cuts its children off at its content box (scroll views, panels).
    virtual bool clipsChildren() const { return false; }

    /// Whether a touch at this world point reaches the widget: inside its box and inside the
    /// boxes of its clipping ancestors.
    bool acceptsTouchAt(Vec2 worldPoint) const;

    void onEnter() override;

protected:
    /// Hooks for subclasses; the defaults report to the callback.
    virtual bool touchBegan(Touch& touch);
    virtual void touchMoved(Touch& touch);
    virtual void touchEnded(Touch& touch);
    virtual void touchCancelled(Touch& touch);
    /// Called when the highlighted state changes (buttons swap their look).
    virtual void highlightChanged() {}
    void report(TouchEventType type);
    void setHighlighted(bool highlighted);

private:
    /// The scroll view above that wants this drag now, if any.
    ScrollView* scrollerTakingOver(const Touch& touch) const;

    RefPtr<TouchListener> listener_;
    RefPtr<ScrollView> dragTaker_;  // set once a drag went over to a scroll view
    TouchCallback touchCallback_;
    bool touchEnabled_ = false;
    bool enabled_ = true;
    bool highlighted_ = false;
};

}  // namespace engine
