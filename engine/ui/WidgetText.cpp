/*
 * Null-checked forwarding to the node's own virtual-style text methods, without testing for widget
 * types.
 */
#include "engine/ui/WidgetText.h"

namespace engine {

bool setNodeText(Node* node, std::string_view text) {
    return node && node->setShownText(text);
}

std::optional<std::string> nodeText(const Node* node) {
    if (!node) return std::nullopt;
    return node->shownText();
}

}  // namespace engine
