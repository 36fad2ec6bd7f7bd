/*
 * Looks nodes up by name or by tag through one shared recursive template, which takes the test to
 * apply as a callable and hands back a borrowed pointer.
 */
#include "engine/ui/NodeSearch.h"

namespace engine {
namespace {

template <typename Match>
Node* findFirst(Node* root, const Match& matches) {
    if (!root) return nullptr;
    if (matches(*root)) return root;
    // A hit ends the loop, leaving later siblings unvisited.
    for (const RefPtr<Node>& child : root->children())
        if (Node* found = findFirst(child.get(), matches)) return found;
    return nullptr;
}

}  // namespace

Node* findNodeByName(Node* root, std::string_view name) {
    return findFirst(root, [name](const Node& node) { return node.name() == name; });
}

Node* findNodeByTag(Node* root, int tag) {
    return findFirst(root, [tag](const Node& node) { return node.tag() == tag; });
}

}  // namespace engine
