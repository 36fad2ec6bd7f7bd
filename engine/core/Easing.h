#pragma once
// Easing curves and the action wrapper that applies one to a timed action.

#include "engine/core/Action.h"

namespace engine {

/// Shapes of progress over time. Each maps 0 to 0 and 1 to 1.
enum class Easing {
    Linear,
    QuadIn,
    QuadOut,
    QuadInOut,
    CubicIn,
    CubicOut,
    SineIn,
    SineOut,
    SineInOut,
    BackIn,
    BackOut,
    BounceIn,
    BounceOut,
    ElasticOut,
    ExponentialOut,
};

/// The curve's value at `t` in 0 … 1.
float ease(Easing curve, float t);

/// Runs an action with its progress reshaped by a curve; same duration.
class EaseAction : public FiniteAction {
public:
    static RefPtr<EaseAction> create(RefPtr<FiniteAction> action, Easing curve);
    EaseAction(RefPtr<FiniteAction> action, Easing curve);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float progress) override;

private:
    RefPtr<FiniteAction> action_;
    Easing curve_;
};

/// Shorthands for the common wrappers.
inline RefPtr<EaseAction> easeBounceOut(RefPtr<FiniteAction> a) {
    return EaseAction::create(std::move(a), Easing::BounceOut);
}
inline RefPtr<EaseAction> easeSineIn(RefPtr<FiniteAction> a) {
    return EaseAction::create(std::move(a), Easing::SineIn);
}
inline RefPtr<EaseAction> easeSineOut(RefPtr<FiniteAction> a) {
    return EaseAction::create(std::move(a), Easing::SineOut);
}
inline RefPtr<EaseAction> easeBackOut(RefPtr<FiniteAction> a) {
    return EaseAction::create(std::move(a), Easing::BackOut);
}

}  // namespace engine
