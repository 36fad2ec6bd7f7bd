#pragma once
// Finding nodes anywhere in a tree, as screens look up the widgets of their scene files.

#include <string_view>

#include "engine/core/Node.h"

namespace engine {

/// Depth-first, pre-order: the root itself when its name matches, else each child in
/// child order, recursively; the first match, or null (also for a null root). Names are
/// compared byte for byte.
Node* findNodeByName(Node* root, std::string_view name);
/// The same search by tag.
Node* findNodeByTag(Node* root, int tag);

}  // namespace engine
