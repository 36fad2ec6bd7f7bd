#pragma once
// Single-touch input: the touch value and the listener that receives it.

#include <functional>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace engine {

/// One finger (or the mouse), in design points.
struct Touch {
    int id = 0;
    Vec2 location;          ///< where it is now
    Vec2 previousLocation;  ///< where it was at the previous event
    Vec2 startLocation;     ///< where it went down

    Vec2 delta() const { return location - previousLocation; }
};

/// Receives touches. `onTouchBegan` answers whether the listener claims the touch; only a
/// claimer gets the moved, ended and cancelled events of that touch. A swallowing claimer
/// keeps the touch from every listener behind it. Register with `InputDispatcher`.
class TouchListener : public Ref {
public:
    static RefPtr<TouchListener> create();

    std::function<bool(Touch&)> onTouchBegan;
    std::function<void(Touch&)> onTouchMoved;
    std::function<void(Touch&)> onTouchEnded;
    std::function<void(Touch&)> onTouchCancelled;

    bool swallowsTouches() const { return swallows_; }
    void setSwallowTouches(bool swallow) { swallows_ = swallow; }
    /// A disabled listener is skipped, also for touches it already claimed.
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

private:
    bool swallows_ = false;
    bool enabled_ = true;
};

}  // namespace engine
