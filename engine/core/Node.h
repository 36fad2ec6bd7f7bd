#pragma once
// The scene-graph node: hierarchy, placement, actions, scheduling and drawing traversal.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace engine {

class Renderer;

/// A node of the scene graph. A node owns its children (released with it) and is placed in
/// its parent's space by position, anchor point, scale and rotation. Children are kept in
/// drawing order: ascending z-order, and by arrival among equal z-orders. A node is
/// "running" while it is attached to the running scene; only then do its actions,
/// scheduled callbacks and input listeners run.
class Node : public Ref {
public:
    static constexpr int kNoTag = -1;

    Node();
    static RefPtr<Node> create();
    /// Set-up run by the create functions; false means the node is not used.
    virtual bool init() { return true; }
    ~Node() override;

    // Hierarchy.
    void addChild(Node* child);
    void addChild(Node* child, int zOrder);
    void addChild(Node* child, int zOrder, int tag);
    void addChild(Node* child, int zOrder, std::string_view name);
    /// Detaches this node from its parent. With `cleanup` its actions and scheduled
    /// callbacks (and those of its descendants) are cancelled; without, they resume when it
    /// is attached again. The node is released by its parent and may be destroyed here.
    void removeFromParent(bool cleanup = true);
    void removeChild(Node* child, bool cleanup = true);
    /// Removes the first child with the tag; nothing happens when there is none.
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(std::string_view name, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    /// First direct child with the tag (drawing order), or null.
    Node* getChildByTag(int tag) const;
    /// First direct child with the name (drawing order), or null.
    Node* getChildByName(std::string_view name) const;
    /// Direct children in drawing order (back to front).
    const std::vector<RefPtr<Node>>& children() const { return children_; }
    Node* parent() const { return parent_; }
    /// The top of this node's tree (itself when it has no parent).
    Node* root();

    int localZOrder() const { return zOrder_; }
    /// Moves the node among its siblings; it becomes the last arrival at its new z-order.
    void setLocalZOrder(int zOrder);
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // Placement, in the parent's space.
    Vec2 position() const { return position_; }
    void setPosition(Vec2 position) { position_ = position; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    void setPositionX(float x) { position_.x = x; }
    void setPositionY(float y) { position_.y = y; }
    /// Fraction of the content size that sits at the position: (0, 0) bottom-left (the
    /// default for plain nodes), (0.5, 0.5) centre.
    Vec2 anchorPoint() const { return anchor_; }
    void setAnchorPoint(Vec2 anchor) { anchor_ = anchor; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    void setScale(float scale) { scaleX_ = scaleY_ = scale; }
    void setScale(float sx, float sy) { scaleX_ = sx, scaleY_ = sy; }
    void setScaleX(float sx) { scaleX_ = sx; }
    void setScaleY(float sy) { scaleY_ = sy; }
    /// Degrees, clockwise.
    float rotation() const { return rotation_; }
    void setRotation(float degrees) { rotation_ = degrees; }
    Size contentSize() const { return contentSize_; }
    virtual void setContentSize(Size size) { contentSize_ = size; }

    // Appearance.
    bool isVisible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }
    /// 0 … 255. Opacity cascades: a node is drawn with its own opacity times its parents'.
    std::uint8_t opacity() const { return opacity_; }
    virtual void setOpacity(std::uint8_t opacity) { opacity_ = opacity; }
    /// Own opacity multiplied down from the root.
    std::uint8_t displayedOpacity() const;
    /// Tint of drawing nodes (white = none). Not cascaded.
    Color3B color() const { return color_; }
    virtual void setColor(Color3B color) { color_ = color; }
    /// The text or image of the kinds of node that show one (labels, buttons, sprites, image
    /// views), for screens and timelines that fill nodes by name without knowing their kind:
    /// a virtual call instead of a chain of casts every frame. False or nothing elsewhere.
    virtual bool setShownText(std::string_view text) { (void)text; return false; }
    virtual std::optional<std::string> shownText() const { return std::nullopt; }
    virtual bool setShownImage(std::string_view image) { (void)image; return false; }

    // Transforms and hit tests.
    /// Maps this node's local space (content rectangle at 0,0) into its parent's space.
    Transform nodeToParentTransform() const;
    /// Maps local space into the space of the tree's root (world space: design points).
    Transform nodeToWorldTransform() const;
    Transform worldToNodeTransform() const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 localPoint) const;
    /// The content rectangle after placement, in the parent's space.
    Rect boundingBox() const;
    /// Whether a world-space point lies inside the content rectangle (edges included).
    bool hitTest(Vec2 worldPoint) const;

    // Actions.
    /// Starts the action now; it advances with each frame while this node is running.
    Action* runAction(RefPtr<Action> action);
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActions();
    Action* getActionByTag(int tag) const;
    std::size_t runningActionCount() const;

    // Scheduling (through the director's scheduler; paused while not running).
    /// Calls `update(dt)` every frame; lower priority runs first.
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    virtual void update(float dt) { (void)dt; }
    /// Calls `callback` every `interval` seconds (0: every frame) under `key`.
    void schedule(std::function<void(float)> callback, float interval, std::string key);
    /// Calls `callback` once, `delay` seconds from now, under `key`.
    void scheduleOnce(std::function<void(float)> callback, float delay, std::string key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();

    // Life cycle.
    bool isRunning() const { return running_; }
    /// Called when the node becomes part of the running scene (parents before children).
    virtual void onEnter();
    /// Called when it leaves the running scene (children before parents).
    virtual void onExit();
    /// Cancels actions, scheduled callbacks and input listeners of this node and its descendants.
    virtual void cleanup();

    // Drawing.
    /// Draws this node and its subtree: children with negative z-order, then the node,
    /// then the rest. `parentOpacity` is the parent's displayed opacity.
    virtual void visit(Renderer& renderer, const Transform& parentToWorld, std::uint8_t parentOpacity);
    /// Draws the node itself. `nodeToWorld` maps its content rectangle into design space.
    virtual void draw(Renderer& renderer, const Transform& nodeToWorld, std::uint8_t opacity);

    /// Visits the subtree in drawing order (back to front) and calls `visitor` on each
    /// visible node (frame statistics count them this way).
    void forEachVisibleInDrawingOrder(const std::function<void(Node&)>& visitor);

protected:
    /// Runs last in every `addChild`, with `child` in place (and entered when this node runs):
    /// a node that keeps its content elsewhere (a scroll view's inner container) moves it on.
    virtual void childAdded(Node& child) { (void)child; }

private:
    friend class ActionManager;
    friend class InputDispatcher;
    static constexpr std::uint32_t kNoActionEntry = ~std::uint32_t{0};

    void insertChild(Node* child, int zOrder);
    void detachChild(std::size_t index, bool cleanup);

    std::vector<RefPtr<Node>> children_;
    Node* parent_ = nullptr;
    int zOrder_ = 0;
    int tag_ = kNoTag;
    std::string name_;
    Vec2 position_;
    Vec2 anchor_;
    float scaleX_ = 1;
    float scaleY_ = 1;
    float rotation_ = 0;
    Size contentSize_;
    bool visible_ = true;
    bool running_ = false;
    std::uint8_t opacity_ = 255;
    Color3B color_;
    std::uint32_t actionEntry_ = kNoActionEntry;  // the action manager's handle to this node's actions
    // Whether the scheduler or the input dispatcher may hold anything of this node: most nodes
    // never schedule or listen, and entering, leaving and dying then skip their searches.
    bool usesScheduler_ = false;
    bool hasListeners_ = false;
};

}  // namespace engine
