#pragma once
// Label text for the number and text labels of scene files.

#include <string_view>

#include "engine/core/Node.h"

namespace scene {

/// Shows text on a number label or a text label; other nodes (and null) are left alone.
void setLabelText(engine::Node* label, std::string_view text);
/// The same for a decimal number ("%d").
void setLabelNumber(engine::Node* label, int value);

}  // namespace scene
