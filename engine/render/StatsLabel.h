#pragma once
// The on-screen frame statistics: frames per second, frame time and node count.

#include "engine/render/Label.h"

namespace engine {

/// A small label in the bottom-left corner of the visible area that shows the director's
/// frame statistics. Backends install it with `installIfMissing`; it shows while the
/// director's statistics are on.
class StatsLabel : public Label {
public:
    static RefPtr<StatsLabel> create();
    /// Gives the director a statistics node unless it has one.
    static void installIfMissing();
    void update(float dt) override;

    StatsLabel();
};

}  // namespace engine
