#pragma once
// Actions that act at once: calls and removal.

#include <functional>

#include "engine/core/Action.h"

namespace engine {

/// Calls a function (optionally receiving the node the action runs on).
class CallFunc : public FiniteAction {
public:
    static RefPtr<CallFunc> create(std::function<void()> function);
    static RefPtr<CallFunc> create(std::function<void(Node*)> function);
    explicit CallFunc(std::function<void(Node*)> function)
        : FiniteAction(0), function_(std::move(function)) {}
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

}  // namespace engine
