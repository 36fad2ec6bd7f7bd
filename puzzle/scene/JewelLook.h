#pragma once
// One jewel as the screen shows it: a node built from "Node_Pic_BaoShi.csb" whose timeline
// holds one look per colour id, five frames apart.

#include <cstdint>

#include "engine/core/Node.h"
#include "engine/ui/Timeline.h"
#include "puzzle/scene/ColourSymbol.h"

/// The scene file of a jewel.
inline constexpr const char* kJewelFile = "Node_Pic_BaoShi.csb";

/// A jewel node and its look timeline. When the file cannot be loaded (missing or broken
/// content) the node is an empty group, so the game still runs without the art.
struct JewelLook {
    engine::RefPtr<engine::Node> node;
    engine::RefPtr<engine::Timeline> timeline;
    /// Over the look: the colour's symbol in the colour-symbol mode.
    engine::RefPtr<ColourSymbol> symbol;

    /// Builds the node and shows the look of `colorId`.
    static JewelLook create(int32_t colorId);
    /// Jumps to frame 5 × colorId and holds it there; the symbol follows. Showing the colour
    /// already on show does nothing: the preview and the board re-show unchanged cells often.
    void show(int32_t colorId);

private:
    /// Only `show` moves the look's timeline, so this is what the node shows (−1: nothing yet).
    int32_t shownColor_ = -1;
};
