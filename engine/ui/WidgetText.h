#pragma once
// Text of whichever text-showing widget a node is, so screens can fill "AtlasLabel_…" and
// "Text_…" nodes without caring which kind the scene file made.

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Node.h"

namespace engine {

/// Sets the text of a number label, text label, text field or button title (or of an engine
/// Label); false for any other node (or null).
bool setNodeText(Node* node, std::string_view text);
/// The text such a node shows (a text field's typed text), or nothing for other nodes.
std::optional<std::string> nodeText(const Node* node);

}  // namespace engine
