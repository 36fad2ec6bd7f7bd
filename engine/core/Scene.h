#pragma once
// Scene: the root of what the director shows. Layer: a full-screen node inside one.

#include "engine/core/Node.h"

namespace engine {

/// The root node of a screen. Its content size is the director's visible size.
class Scene : public Node {
public:
    static RefPtr<Scene> create();
    bool init() override;
};

/// A node covering the visible area (content size = visible size, anchor bottom-left).
class Layer : public Node {
public:
    static RefPtr<Layer> create();
    bool init() override;
};

}  // namespace engine
