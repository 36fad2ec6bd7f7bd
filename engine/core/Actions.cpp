/*
 * Moves, scales and fades nodes over time, and combines such actions. The simple ones read the
 * node's state in startWithTarget and then set a value computed from that state and the progress,
 * so they need a start before their first update. Sequence, Spawn and Repeat turn their own
 * progress back into seconds and drive their parts through update, while RepeatForever, having no
 * duration, steps its part. A part may stop the whole combination, which shows as a null target_
 * and ends the loop.
 */
#include "engine/core/Actions.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace engine {
namespace {

// Slack for float rounding, in seconds: a part ending at 1 s counts as over from 0.99999 s.
constexpr float kTimeEpsilon = 1e-5f;

float lerp(float from, float to, float t) {
    return from + (to - from) * t;
}

std::uint8_t lerpByte(std::uint8_t from, std::uint8_t to, float t) {
    return static_cast<std::uint8_t>(std::clamp(lerp(from, to, t) + 0.5f, 0.0f, 255.0f));
}

// Progress of a part that starts at `start` and lasts `duration`, at time `time`.
float partProgress(float time, float start, float duration) {
    if (duration <= 0 || time >= start + duration - kTimeEpsilon) return 1.0f;
    return std::max(0.0f, (time - start) / duration);
}

float totalDuration(const std::vector<RefPtr<FiniteAction>>& actions) {
    float sum = 0;
    for (const auto& a : actions) sum += a->duration();
    return sum;
}

float longestDuration(const std::vector<RefPtr<FiniteAction>>& actions) {
    float longest = 0;
    for (const auto& a : actions) longest = std::max(longest, a->duration());
    return longest;
}

}  // namespace

RefPtr<MoveTo> MoveTo::create(float duration, Vec2 to) {
    return makeRef<MoveTo>(duration, to);
}

// The start point is read on each start, so a repeated move sets out from wherever the node is by
// then.
void MoveTo::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    from_ = target->position();
}

void MoveTo::update(float t) {
    target_->setPosition(lerp(from_.x, to_.x, t), lerp(from_.y, to_.y, t));
}

RefPtr<MoveBy> MoveBy::create(float duration, Vec2 delta) {
    return makeRef<MoveBy>(duration, delta);
}

// Reading the position anew on each start makes repeats add up: an offset of 10 repeated 3 times
// moves the node by 30.
void MoveBy::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    from_ = target->position();
}

void MoveBy::update(float t) {
    target_->setPosition(from_ + delta_ * t);
}

RefPtr<ScaleTo> ScaleTo::create(float duration, float scale) {
    return makeRef<ScaleTo>(duration, scale, scale);
}

RefPtr<ScaleTo> ScaleTo::create(float duration, float scaleX, float scaleY) {
    return makeRef<ScaleTo>(duration, scaleX, scaleY);
}

void ScaleTo::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    from_ = {target->scaleX(), target->scaleY()};
}

void ScaleTo::update(float t) {
    target_->setScale(lerp(from_.x, to_.x, t), lerp(from_.y, to_.y, t));
}

RefPtr<FadeTo> FadeTo::create(float duration, std::uint8_t opacity) {
    return makeRef<FadeTo>(duration, opacity);
}

void FadeTo::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    from_ = target->opacity();
}

void FadeTo::update(float t) {
    target_->setOpacity(lerpByte(from_, to_, t));
}

RefPtr<DelayTime> DelayTime::create(float duration) {
    return makeRef<DelayTime>(duration);
}

RefPtr<Sequence> Sequence::create(std::vector<RefPtr<FiniteAction>> actions) {
    return makeRef<Sequence>(std::move(actions));
}

Sequence::Sequence(std::vector<RefPtr<FiniteAction>> actions)
    : FiniteAction(totalDuration(actions)), actions_(std::move(actions)) {
    std::erase(actions_, nullptr);
}

void Sequence::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

// Only the part under way is stopped here; update has already stopped the finished ones.
void Sequence::stop() {
    if (currentStarted_ && current_ < actions_.size() && actions_[current_]->target())
        actions_[current_]->stop();
    currentStarted_ = false;
    FiniteAction::stop();
}

void Sequence::update(float progress) {
    const float time = progress >= 1.0f ? duration() : progress * duration();
    float start = 0;
    for (std::size_t i = 0; i < current_; ++i) start += actions_[i]->duration();
    while (current_ < actions_.size() && target_) {
        RefPtr<FiniteAction> part = actions_[current_];
        if (!currentStarted_) {
            if (time < start - kTimeEpsilon) break;
            part->startWithTarget(target_);
            currentStarted_ = true;
        }
        // At the end the remaining parts are forced to 1, so rounding cannot leave one unfinished.
        const float local = progress >= 1.0f ? 1.0f : partProgress(time, start, part->duration());
        part->update(local);
        if (!target_) return;  // the part stopped this sequence (a remove-self, a stop call)
        if (local < 1.0f) break;
        if (part->target()) part->stop();
        start += part->duration();
        ++current_;
        currentStarted_ = false;
    }
}

RefPtr<Spawn> Spawn::create(std::vector<RefPtr<FiniteAction>> actions) {
    return makeRef<Spawn>(std::move(actions));
}

Spawn::Spawn(std::vector<RefPtr<FiniteAction>> actions)
    : FiniteAction(longestDuration(actions)), actions_(std::move(actions)) {
    std::erase(actions_, nullptr);
}

// The parts start before any of them is updated, so they read the same state. Two MoveBy parts
// therefore do not add up: each sets a position from the same start point.
void Spawn::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    for (const auto& part : actions_) part->startWithTarget(target);
}

// Needs a start before it, which is what gives finished_ its size.
void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (!finished_[i] && actions_[i]->target()) actions_[i]->stop();
        finished_[i] = true;
    }
    FiniteAction::stop();
}

void Spawn::update(float progress) {
    const float time = progress * duration();
    for (std::size_t i = 0; i < actions_.size() && target_; ++i) {
        // A finished part is not applied again, so it does not overwrite later changes to the
        // node.
        if (finished_[i]) continue;
        RefPtr<FiniteAction> part = actions_[i];
        const float local = progress >= 1.0f ? 1.0f : partProgress(time, 0, part->duration());
        part->update(local);
        if (!target_) return;
        if (local >= 1.0f) {
            // Marked before the stop, so that a stop of the whole spawn from in there does not
            // stop this part again.
            finished_[i] = true;
            if (part->target()) part->stop();
        }
    }
}

RefPtr<Repeat> Repeat::create(RefPtr<FiniteAction> action, unsigned times) {
    return makeRef<Repeat>(std::move(action), times);
}

// The duration is read before the action is moved into action_. A null action gives zero rounds,
// which keeps the other methods from touching it.
Repeat::Repeat(RefPtr<FiniteAction> action, unsigned times)
    : FiniteAction(action ? action->duration() * static_cast<float>(times) : 0),
      action_(std::move(action)),
      times_(action_ ? times : 0) {}

void Repeat::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    completed_ = 0;
    if (times_ > 0) action_->startWithTarget(target);
}

// Setting completed_ to times_ also ends the loop in update if a round stopped this action.
void Repeat::stop() {
    if (completed_ < times_ && action_->target()) action_->stop();
    completed_ = times_;
    FiniteAction::stop();
}

// With a 0.5 s action run 3 times, progress 0.5 is 0.75 s: round one is completed and round two
// stands at 0.5. An instant action runs all its rounds in one update.
void Repeat::update(float progress) {
    const float each = action_ ? action_->duration() : 0;
    const float time = progress * duration();
    RefPtr<FiniteAction> part = action_;
    while (completed_ < times_ && target_) {
        const float start = each * static_cast<float>(completed_);
        const float local = progress >= 1.0f ? 1.0f : partProgress(time, start, each);
        part->update(local);
        if (!target_) return;
        if (local < 1.0f) break;
        if (part->target()) part->stop();
        if (++completed_ < times_) part->startWithTarget(target_);
    }
}

RefPtr<RepeatForever> RepeatForever::create(RefPtr<FiniteAction> action) {
    assert(action);
    return makeRef<RepeatForever>(std::move(action));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    action_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (action_->target()) action_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    RefPtr<FiniteAction> part = action_;
    part->step(dt);
    if (!target_ || !part->isDone()) return;
    // Read before the restart, which sets the elapsed time back to 0. A 1 s part stepped to 1.02 s
    // carries about 0.02 s over; with 3.5 s left, only 0.999 s is carried and the rest is dropped.
    const float leftover = part->overshoot();
    if (part->target()) part->stop();
    part->startWithTarget(target_);
    // Carry the overshoot into the next round so long runs keep their rhythm.
    if (leftover > 0 && part->duration() > 0) part->step(std::min(leftover, part->duration() * 0.999f));
}

}  // namespace engine
