#pragma once
// A number the game scene counts up on screen every frame, written only when it changes.

#include <cstdint>
#include <optional>

#include "engine/core/Node.h"

/// One of the scene file's score labels (a digit label as shipped; any text node works).
class ScoreLabel {
public:
    explicit ScoreLabel(engine::Node* node = nullptr);
    /// Shows the number unless it shows already.
    void show(int32_t value);
    engine::Node* node() const { return node_; }

private:
    engine::Node* node_ = nullptr;
    std::optional<int32_t> shown_;
};
