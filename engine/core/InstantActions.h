#pragma once
// Actions that act at once: calls, removal, visibility and placement.

#include <functional>

#include "engine/core/Action.h"
#include "engine/core/Geometry.h"

namespace engine {

/// Calls a function (optionally receiving the node the action runs on).
class CallFunc : public FiniteAction {
public:
    static RefPtr<CallFunc> create(std::function<void()> function);
    static RefPtr<CallFunc> create(std::function<void(Node*)> function);
    explicit CallFunc(std::function<void(Node*)> function) : FiniteAction(0), function_(std::move(function)) {}
    void update(float progress) override;

private:
    std::function<void(Node*)> function_;
};

/// Removes the node from its parent (with clean-up by default).
class RemoveSelf : public FiniteAction {
public:
    static RefPtr<RemoveSelf> create(bool cleanup = true);
    explicit RemoveSelf(bool cleanup) : FiniteAction(0), cleanup_(cleanup) {}
    void update(float progress) override;

private:
    bool cleanup_;
};

/// Shows or hides the node.
class SetVisible : public FiniteAction {
public:
    static RefPtr<SetVisible> show();
    static RefPtr<SetVisible> hide();
    explicit SetVisible(bool visible) : FiniteAction(0), visible_(visible) {}
    void update(float progress) override;

private:
    bool visible_;
};

/// Puts the node at a position.
class Place : public FiniteAction {
public:
    static RefPtr<Place> create(Vec2 position);
    explicit Place(Vec2 position) : FiniteAction(0), position_(position) {}
    void update(float progress) override;

private:
    Vec2 position_;
};

}  // namespace engine
