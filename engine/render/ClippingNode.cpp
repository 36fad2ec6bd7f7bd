/*
 * Clips a node's children by drawing in two passes: the stencil between beginStencil and
 * beginClippedContent, then the children up to endClip. The stencil is no child, so entering,
 * leaving and cleanup are passed on to it here, with isRunning checks that keep it from entering
 * or leaving twice.
 */
#include "engine/render/ClippingNode.h"

#include "engine/render/Renderer.h"

namespace engine {

RefPtr<ClippingNode> ClippingNode::create(RefPtr<Node> stencil) {
    RefPtr<ClippingNode> node = makeRef<ClippingNode>();
    node->setStencil(std::move(stencil));
    return node;
}

void ClippingNode::setStencil(RefPtr<Node> stencil) {
    if (stencil_ && stencil_->isRunning()) stencil_->onExit();
    stencil_ = std::move(stencil);
    // The stencil's own actions (a moving hole) run while this node does.
    if (stencil_ && isRunning()) stencil_->onEnter();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_ && !stencil_->isRunning()) stencil_->onEnter();
}

void ClippingNode::onExit() {
    if (stencil_ && stencil_->isRunning()) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (stencil_) stencil_->cleanup();
    Node::cleanup();
}

void ClippingNode::visit(Renderer& renderer, const Transform& parentToWorld, std::uint8_t parentOpacity) {
    if (!isVisible()) return;
    if (!stencil_ || !stencil_->isVisible()) {
        if (inverted_) Node::visit(renderer, parentToWorld, parentOpacity);
        return;
    }
    const Transform world = parentToWorld * nodeToParentTransform();
    renderer.beginStencil(alphaThreshold_, inverted_);
    // Full opacity keeps this node's fading out of the mask: at a parentOpacity of 100 the
    // children dim, but the stencil covers the same pixels.
    stencil_->visit(renderer, world, 255);
    renderer.beginClippedContent();
    Node::visit(renderer, parentToWorld, parentOpacity);
    renderer.endClip();
}

}  // namespace engine
