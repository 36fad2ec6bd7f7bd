#pragma once
// Base classes of actions: timed changes of a node run by the director's action manager.

#include "engine/core/Ref.h"

namespace engine {

class Node;

/// Something that changes a node over time. Run it with `Node::runAction`; the action
/// manager steps it once per frame until it is done or stopped. One action object runs on
/// one node at a time.
class Action : public Ref {
public:
    static constexpr int kNoTag = -1;

    /// Called when the action starts running on `target` (also when a repeat restarts it).
    virtual void startWithTarget(Node* target) {
        target_ = target;
        resting_ = false;
    }
    /// Called once when the action finishes or is removed; the target is forgotten.
    virtual void stop() { target_ = nullptr; }
    /// Advances by `dt` seconds.
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;

    Node* target() const { return target_; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    /// An action with nothing to do for now (a timeline holding its frame) rests: the action
    /// manager skips it until it wakes. Only while it runs on a target; stopping wakes it.
    void setResting(bool resting);

    Node* target_ = nullptr;

private:
    int tag_ = kNoTag;
    bool resting_ = false;  // as the action manager's slot has it
};

/// An action with a duration (0 for instant ones). Subclasses implement `update(progress)`
/// with progress going from 0 to exactly 1; composite actions drive their parts through it.
class FiniteAction : public Action {
public:
    float duration() const { return duration_; }
    float elapsed() const { return elapsed_; }
    /// Time stepped past the end (how far the last step overshot), used by repeats.
    float overshoot() const { return elapsed_ > duration_ ? elapsed_ - duration_ : 0; }

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    /// Applies the state at `progress` (0 … 1) of the action.
    virtual void update(float progress) = 0;

protected:
    explicit FiniteAction(float duration) : duration_(duration > 0 ? duration : 0) {}

private:
    float duration_;
    float elapsed_ = 0;
    bool stepped_ = false;
};

}  // namespace engine
