#pragma once
// Timed actions: moves, scales, fades, delays and their combinations.

#include <cstdint>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Geometry.h"

namespace engine {

/// Moves the node's position to a point.
class MoveTo : public FiniteAction {
public:
    static RefPtr<MoveTo> create(float duration, Vec2 to);
    MoveTo(float duration, Vec2 to) : FiniteAction(duration), to_(to) {}
    void startWithTarget(Node* target) override;
    void update(float progress) override;

private:
    Vec2 from_;
    Vec2 to_;
};

/// Moves the node's position by an offset.
class MoveBy : public FiniteAction {
public:
    static RefPtr<MoveBy> create(float duration, Vec2 delta);
    MoveBy(float duration, Vec2 delta) : FiniteAction(duration), delta_(delta) {}
    void startWithTarget(Node* target) override;
    void update(float progress) override;

private:
    Vec2 from_;
    Vec2 delta_;
};

/// Scales the node to the given factors.
class ScaleTo : public FiniteAction {
public:
    static RefPtr<ScaleTo> create(float duration, float scale);
    static RefPtr<ScaleTo> create(float duration, float scaleX, float scaleY);
    ScaleTo(float duration, float scaleX, float scaleY) : FiniteAction(duration), to_{scaleX, scaleY} {}
    void startWithTarget(Node* target) override;
    void update(float progress) override;

private:
    Vec2 from_;
    Vec2 to_;
};

/// Changes the node's opacity to a value (0 … 255).
class FadeTo : public FiniteAction {
public:
    static RefPtr<FadeTo> create(float duration, std::uint8_t opacity);
    FadeTo(float duration, std::uint8_t opacity) : FiniteAction(duration), to_(opacity) {}
    void startWithTarget(Node* target) override;
    void update(float progress) override;

private:
    std::uint8_t from_ = 255;
    std::uint8_t to_;
};

/// Fades to full opacity.
struct FadeIn {
    static RefPtr<FadeTo> create(float duration) { return FadeTo::create(duration, 255); }
};

/// Fades to transparent.
struct FadeOut {
    static RefPtr<FadeTo> create(float duration) { return FadeTo::create(duration, 0); }
};

/// Does nothing for a while (used inside sequences).
class DelayTime : public FiniteAction {
public:
    static RefPtr<DelayTime> create(float duration);
    explicit DelayTime(float duration) : FiniteAction(duration) {}
    void update(float) override {}
};

/// Runs actions one after another. Time left over when one ends in the middle of a frame
/// goes to the next, so a sequence lasts exactly the sum of its parts.
class Sequence : public FiniteAction {
public:
    static RefPtr<Sequence> create(std::vector<RefPtr<FiniteAction>> actions);
    explicit Sequence(std::vector<RefPtr<FiniteAction>> actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float progress) override;

private:
    std::vector<RefPtr<FiniteAction>> actions_;
    std::size_t current_ = 0;
    bool currentStarted_ = false;
};

/// Runs actions together; lasts as long as the longest.
class Spawn : public FiniteAction {
public:
    static RefPtr<Spawn> create(std::vector<RefPtr<FiniteAction>> actions);
    explicit Spawn(std::vector<RefPtr<FiniteAction>> actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float progress) override;

private:
    std::vector<RefPtr<FiniteAction>> actions_;
    std::vector<bool> finished_;
};

/// Runs an action a number of times in a row.
class Repeat : public FiniteAction {
public:
    static RefPtr<Repeat> create(RefPtr<FiniteAction> action, unsigned times);
    Repeat(RefPtr<FiniteAction> action, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float progress) override;

private:
    RefPtr<FiniteAction> action_;
    unsigned times_;
    unsigned completed_ = 0;
};

/// Runs an action again and again until stopped; never done.
class RepeatForever : public Action {
public:
    static RefPtr<RepeatForever> create(RefPtr<FiniteAction> action);
    explicit RepeatForever(RefPtr<FiniteAction> action) : action_(std::move(action)) {}
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

private:
    RefPtr<FiniteAction> action_;
};

}  // namespace engine
