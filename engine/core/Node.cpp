/*
 * Keeps the scene tree and carries running state, transforms, opacity and drawing through it.
 * Children are held by reference in z-order, while the link to the parent is a plain pointer that
 * is cleared on removal. Entering and leaving the running scene travel down the tree and resume or
 * pause each node's actions and callbacks, which live in the director's managers and not in the
 * node. Steps that call overridable code walk over copies or look the child up again, since that
 * code may change the list.
 */
#include "engine/core/Node.h"

#include <algorithm>

#include "engine/core/Director.h"

namespace engine {

Node::Node() = default;

RefPtr<Node> Node::create() {
    return createInitialised<Node>();
}

// The managers know this node by its address, and the update callback captures `this`, so their
// entries must go before the memory does. The two flags spare most nodes the search.
Node::~Node() {
    Director& director = Director::shared();
    director.actionManager().removeAllActionsFromTarget(this);
    if (usesScheduler_) director.scheduler().unscheduleAllFor(this);
    if (hasListeners_) director.input().removeListenersFor(this);
    // Children that live on elsewhere must not point back at a dead parent.
    for (RefPtr<Node>& child : children_) child->parent_ = nullptr;
}

void Node::addChild(Node* child) {
    addChild(child, child ? child->zOrder_ : 0);
}

// A null child, one that already has a parent, or the node itself trips an assert, and where
// asserts are off is ignored. The child is listed and linked before onEnter, so its onEnter can
// already use its parent.
void Node::addChild(Node* child, int zOrder) {
    assert(child && "addChild of null");
    assert(!child->parent_ && "child already has a parent");
    assert(child != this);
    if (!child || child->parent_ || child == this) return;
    insertChild(child, zOrder);
    child->parent_ = this;
    if (running_) child->onEnter();
    childAdded(*child);
}

void Node::addChild(Node* child, int zOrder, int tag) {
    // Set before the child is added, so that its onEnter and childAdded already see the tag.
    if (child) child->tag_ = tag;
    addChild(child, zOrder);
}

void Node::addChild(Node* child, int zOrder, std::string_view name) {
    if (child) child->name_ = std::string(name);
    addChild(child, zOrder);
}

void Node::insertChild(Node* child, int zOrder) {
    child->zOrder_ = zOrder;
    // Sorted by z-order; a new arrival goes after every sibling of the same z-order.
    auto at = std::upper_bound(children_.begin(), children_.end(), zOrder,
                               [](int z, const RefPtr<Node>& n) { return z < n->zOrder_; });
    children_.insert(at, RefPtr<Node>(child));
}

void Node::setLocalZOrder(int zOrder) {
    if (!parent_) {
        zOrder_ = zOrder;
        return;
    }
    std::vector<RefPtr<Node>>& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const RefPtr<Node>& n) { return n.get() == this; });
    assert(it != siblings.end());
    // Holds the node while it is out of the list; the list may have had the last reference.
    RefPtr<Node> self = std::move(*it);
    siblings.erase(it);
    parent_->insertChild(self.get(), zOrder);
}

void Node::detachChild(std::size_t index, bool cleanupChild) {
    // This reference keeps the child alive through onExit, cleanup and the erase.
    RefPtr<Node> child = children_[index];
    if (child->running_) child->onExit();
    if (cleanupChild) child->cleanup();
    // onExit may have rearranged the children; find the child again.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
    // Cleared last, so onExit and cleanup can still reach the parent.
    child->parent_ = nullptr;
}

void Node::removeFromParent(bool cleanupSelf) {
    if (parent_) parent_->removeChild(this, cleanupSelf);
}

void Node::removeChild(Node* child, bool cleanupChild) {
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) {
            detachChild(i, cleanupChild);
            return;
        }
    }
}

void Node::removeChildByTag(int tag, bool cleanupChild) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanupChild);
}

void Node::removeChildByName(std::string_view name, bool cleanupChild) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanupChild);
}

void Node::removeAllChildren(bool cleanupChildren) {
    // The list is emptied first, so onExit and cleanup already see a parent without children,
    // though their own link to it still stands. A child added to this node by such a handler goes
    // into the new list and stays.
    std::vector<RefPtr<Node>> leaving = std::move(children_);
    children_.clear();
    for (RefPtr<Node>& child : leaving) {
        if (child->running_) child->onExit();
        if (cleanupChildren) child->cleanup();
        child->parent_ = nullptr;
    }
}

Node* Node::getChildByTag(int tag) const {
    for (const RefPtr<Node>& child : children_) {
        if (child->tag_ == tag) return child.get();
    }
    return nullptr;
}

Node* Node::getChildByName(std::string_view name) const {
    for (const RefPtr<Node>& child : children_) {
        if (child->name_ == name) return child.get();
    }
    return nullptr;
}

Node* Node::root() {
    Node* node = this;
    while (node->parent_) node = node->parent_;
    return node;
}

std::uint8_t Node::displayedOpacity() const {
    unsigned value = opacity_;
    // Divides at each level and rounds down: 128 under a parent of 128 gives 16384 / 255 = 64. The
    // value never exceeds 255, so the cast loses nothing.
    for (const Node* p = parent_; p; p = p->parent_) value = value * p->opacity_ / 255;
    return static_cast<std::uint8_t>(value);
}

// The rightmost step acts first: shift by the anchor, scale, rotate, then move to the position.
// For size 100 x 50, anchor (0.5, 0.5), scale 2, no rotation and position (200, 100), the local
// origin goes to (-50, -25), then (-100, -50), then (100, 50).
Transform Node::nodeToParentTransform() const {
    const Vec2 anchorInPoints{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    return Transform::translation(position_.x, position_.y) * Transform::rotation(rotation_) *
           Transform::scaling(scaleX_, scaleY_) *
           Transform::translation(-anchorInPoints.x, -anchorInPoints.y);
}

Transform Node::nodeToWorldTransform() const {
    Transform t = nodeToParentTransform();
    // Each ancestor is multiplied on the left, so it acts after everything below it. Nothing is
    // cached: the cost grows with the depth of the node.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Transform Node::worldToNodeTransform() const {
    return nodeToWorldTransform().inverted();
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 localPoint) const {
    return nodeToWorldTransform().apply(localPoint);
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().apply(Rect{{0, 0}, contentSize_});
}

// The point is brought into local space, so a rotated or scaled node is tested by its real shape.
// Visibility plays no part.
bool Node::hitTest(Vec2 worldPoint) const {
    return Rect{{0, 0}, contentSize_}.contains(convertToNodeSpace(worldPoint));
}

Action* Node::runAction(RefPtr<Action> action) {
    assert(action);
    if (!action) return nullptr;
    Action* raw = action.get();
    // On a node that isn't running the action is added paused, and onEnter resumes it.
    Director::shared().actionManager().addAction(std::move(action), this, !running_);
    return raw;
}

void Node::stopAction(Action* action) {
    Director::shared().actionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) {
    Director::shared().actionManager().removeActionByTag(tag, this);
}

void Node::stopAllActions() {
    Director::shared().actionManager().removeAllActionsFromTarget(this);
}

Action* Node::getActionByTag(int tag) const {
    return Director::shared().actionManager().getActionByTag(tag, this);
}

std::size_t Node::runningActionCount() const {
    return Director::shared().actionManager().runningActionCount(this);
}

void Node::scheduleUpdate(int priority) {
    // Without this flag onEnter and onExit would not resume or pause the callback, and the
    // destructor would leave it behind with a dangling `this`.
    usesScheduler_ = true;
    Director::shared().scheduler().scheduleUpdate(
        this, priority, [this](float dt) { update(dt); }, !running_);
}

void Node::unscheduleUpdate() {
    Director::shared().scheduler().unscheduleUpdate(this);
}

void Node::schedule(std::function<void(float)> callback, float interval, std::string key) {
    usesScheduler_ = true;
    Director::shared().scheduler().schedule(this, std::move(key), std::move(callback), interval,
                                            Scheduler::kForever, 0, !running_);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, std::string key) {
    usesScheduler_ = true;
    Director::shared().scheduler().scheduleOnce(this, std::move(key), std::move(callback), delay, !running_);
}

void Node::unschedule(const std::string& key) {
    Director::shared().scheduler().unschedule(this, key);
}

bool Node::isScheduled(const std::string& key) const {
    return Director::shared().scheduler().isScheduled(this, key);
}

void Node::unscheduleAllCallbacks() {
    if (usesScheduler_) Director::shared().scheduler().unscheduleAllFor(this);
}

void Node::onEnter() {
    // Set before the children are entered, so a child added meanwhile is entered by addChild
    // itself; the check in the loop then keeps it from entering twice.
    running_ = true;
    Director& director = Director::shared();
    if (usesScheduler_) director.scheduler().resumeTarget(this);
    director.actionManager().resumeTarget(this);
    // A copy: an onEnter may add or remove siblings.
    const std::vector<RefPtr<Node>> snapshot = children_;
    for (const RefPtr<Node>& child : snapshot) {
        if (child->parent_ == this && !child->running_) child->onEnter();
    }
}

void Node::onExit() {
    const std::vector<RefPtr<Node>> snapshot = children_;
    for (const RefPtr<Node>& child : snapshot) {
        // Skips a child that an earlier sibling's onExit has moved away or already stopped.
        if (child->parent_ == this && child->running_) child->onExit();
    }
    Director& director = Director::shared();
    if (usesScheduler_) director.scheduler().pauseTarget(this);
    director.actionManager().pauseTarget(this);
    // Cleared last, so this node still counts as running while its children leave.
    running_ = false;
}

// Works whether or not the node is running and leaves the tree as it is; only the actions,
// callbacks and listeners go.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    if (hasListeners_) Director::shared().input().removeListenersFor(this);
    const std::vector<RefPtr<Node>> snapshot = children_;
    for (const RefPtr<Node>& child : snapshot) child->cleanup();
}

void Node::visit(Renderer& renderer, const Transform& parentToWorld, std::uint8_t parentOpacity) {
    // Returning here hides the whole subtree, whatever the children's own flags say.
    if (!visible_) return;
    const Transform world = parentToWorld * nodeToParentTransform();
    const auto shown = static_cast<std::uint8_t>(unsigned{opacity_} * parentOpacity / 255);
    // The index carries over from the first loop to the second, which relies on the children being
    // sorted by z-order.
    std::size_t i = 0;
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i)
        children_[i]->visit(renderer, world, shown);
    draw(renderer, world, shown);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, world, shown);
}

// A plain node draws nothing itself; it only places and groups its children.
void Node::draw(Renderer& renderer, const Transform& nodeToWorld, std::uint8_t shownOpacity) {
    (void)renderer;
    (void)nodeToWorld;
    (void)shownOpacity;
}

// Follows the same order as visit. The input dispatcher's drawingPlace counts the same steps, so a
// change of order must be made in all three, or touches would no longer go to the front-most node
// first.
void Node::forEachVisibleInDrawingOrder(const std::function<void(Node&)>& visitor) {
    if (!visible_) return;
    std::size_t i = 0;
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i)
        children_[i]->forEachVisibleInDrawingOrder(visitor);
    visitor(*this);
    for (; i < children_.size(); ++i) children_[i]->forEachVisibleInDrawingOrder(visitor);
}

}  // namespace engine
