#pragma once
// Shows its children only where a stencil node is drawn (or only where it is not).

#include "engine/core/Node.h"

namespace engine {

/// Draws its children through a mask made by drawing the stencil node (placed in this
/// node's space, not a child). A stencil pixel counts when its alpha is above the alpha
/// threshold (0 … 1; 1, the default, counts every drawn pixel). Inverted: the children
/// show everywhere except where the stencil counts. Without a stencil, an inverted node
/// shows its children whole and a normal one shows nothing.
class ClippingNode : public Node {
public:
    static RefPtr<ClippingNode> create(RefPtr<Node> stencil = nullptr);

    void setStencil(RefPtr<Node> stencil);
    Node* stencil() const { return stencil_.get(); }
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }
    void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
    float alphaThreshold() const { return alphaThreshold_; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer& renderer, const Transform& parentToWorld, std::uint8_t parentOpacity) override;

private:
    RefPtr<Node> stencil_;
    bool inverted_ = false;
    float alphaThreshold_ = 1.0f;
};

}  // namespace engine
