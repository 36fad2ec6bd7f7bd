/*
 * Reshapes linear progress into curves and applies a curve to a wrapped action. EaseAction takes
 * over the wrapped action's duration, starts and stops it along with itself, and passes it the
 * eased progress on each update. The ease function returns exactly 0 and 1 at and beyond the ends,
 * whatever the formula would give.
 */
#include "engine/core/Easing.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBackOvershoot = 1.70158f;

float bounceOut(float t) {
    // Four parabolas of equal steepness: the first reaches 1 at t = 1/2.75, the second dips to
    // 0.75 at t = 1.5/2.75, and the later dips shrink to 0.9375 and 0.984375.
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

}  // namespace

float ease(Easing curve, float t) {
    if (t <= 0) return 0;
    // ExponentialOut would end at 1 - 1/1024 and ElasticOut slightly above 1, so the end is
    // pinned.
    if (t >= 1) return 1;
    switch (curve) {
        case Easing::Linear:
            return t;
        case Easing::QuadIn:
            return t * t;
        case Easing::QuadOut:
            return t * (2 - t);
        case Easing::QuadInOut:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Easing::CubicIn:
            return t * t * t;
        case Easing::CubicOut: {
            const float u = t - 1;
            return u * u * u + 1;
        }
        case Easing::SineIn:
            return 1 - std::cos(t * kPi / 2);
        case Easing::SineOut:
            return std::sin(t * kPi / 2);
        case Easing::SineInOut:
            return -0.5f * (std::cos(kPi * t) - 1);
        case Easing::BackIn:
            // Dips below 0 first: t = 0.5 gives about -0.088, so the wrapped action receives
            // progress outside 0 to 1.
            return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot);
        case Easing::BackOut: {
            const float u = t - 1;
            return u * u * ((kBackOvershoot + 1) * u + kBackOvershoot) + 1;
        }
        case Easing::BounceIn:
            return 1 - bounceOut(1 - t);
        case Easing::BounceOut:
            return bounceOut(t);
        case Easing::ElasticOut: {
            const float period = 0.3f;
            return std::pow(2.0f, -10 * t) * std::sin((t - period / 4) * (2 * kPi) / period) + 1;
        }
        case Easing::ExponentialOut:
            return 1 - std::pow(2.0f, -10 * t);
    }
    return t;
}

RefPtr<EaseAction> EaseAction::create(RefPtr<FiniteAction> action, Easing curve) {
    assert(action);
    return makeRef<EaseAction>(std::move(action), curve);
}

// The base is initialised first, so the duration is read before the pointer is moved away.
EaseAction::EaseAction(RefPtr<FiniteAction> action, Easing curve)
    : FiniteAction(action->duration()), action_(std::move(action)), curve_(curve) {}

void EaseAction::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    action_->startWithTarget(target);
}

void EaseAction::stop() {
    if (action_->target()) action_->stop();
    FiniteAction::stop();
}

void EaseAction::update(float progress) {
    action_->update(ease(curve_, progress));
}

}  // namespace engine
