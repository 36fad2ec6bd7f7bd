/*
 * Turns focus keys into a moving highlight over the buttons reachable under a root, and into
 * simulated taps. Each focus key makes handle() gather the buttons afresh, so the order follows
 * what is on screen now; it then moves the focus or presses, and a move ends in updateFrame(). The
 * focused node is held by a reference, yet focused() answers it only while it is still among the
 * reachable buttons, so one that was hidden or disabled loses the focus by itself. Once made, the
 * frame calls updateFrame() from its own schedule.
 */
#include "engine/ui/KeyFocus.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/ui/Button.h"

namespace engine {
namespace {

// Buttons whose centres are this close in height read as one row.
constexpr float kRowTolerance = 40;
// A touch id of its own, so a key press never ends a finger's touch.
constexpr int kKeyTouchId = 9;
constexpr float kFrameMargin = 8;
constexpr float kFrameWidth = 5;
constexpr Color4B kFrameColour{255, 226, 90, 255};

// collect() prunes hidden nodes only from the root downwards; this walk goes on above the root, so
// a hidden ancestor of the whole screen counts too.
bool shownAndActive(const Node& node) {
    for (const Node* at = &node; at; at = at->parent()) {
        if (!at->isVisible()) return false;
    }
    return node.isRunning();
}

void collect(Node& node, std::vector<Button*>& out) {
    if (!node.isVisible()) return;
    // A button that fails the test is left out, but its children are still searched.
    if (auto* button = dynamic_cast<Button*>(&node); button && button->isEnabled() && button->isTouchEnabled())
        out.push_back(button);
    for (const auto& child : node.children()) collect(*child, out);
}

// Transforms two opposite corners and sorts them, because a node mirrored by a negative scale
// swaps them and the size would come out negative.
Rect worldBox(const Node& node) {
    const Size size = node.contentSize();
    const Vec2 a = node.convertToWorldSpace({0, 0});
    const Vec2 b = node.convertToWorldSpace({size.width, size.height});
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::fabs(b.x - a.x), std::fabs(b.y - a.y)}};
}

Vec2 centreOf(const Rect& box) {
    return {box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
}

}  // namespace

std::vector<Button*> KeyFocus::reachableButtons() const {
    std::vector<Button*> buttons;
    collect(root_, buttons);
    std::erase_if(buttons, [](Button* b) { return !shownAndActive(*b); });
    std::stable_sort(buttons.begin(), buttons.end(), [](Button* a, Button* b) {
        const Vec2 ca = centreOf(worldBox(*a));
        const Vec2 cb = centreOf(worldBox(*b));
        // World y grows upwards, so the greater y is the higher row and comes first.
        if (std::fabs(ca.y - cb.y) > kRowTolerance) return ca.y > cb.y;
        return ca.x < cb.x;
    });
    return buttons;
}

Button* KeyFocus::focused() const {
    auto* button = dynamic_cast<Button*>(focused_.get());
    if (!button) return nullptr;
    const std::vector<Button*> buttons = reachableButtons();
    return std::find(buttons.begin(), buttons.end(), button) != buttons.end() ? button : nullptr;
}

bool KeyFocus::handle(KeyCode key) {
    const bool next = key == KeyCode::Tab || key == KeyCode::Right || key == KeyCode::Down;
    const bool previous = key == KeyCode::Left || key == KeyCode::Up;
    const bool pressKey = key == KeyCode::Enter || key == KeyCode::Space;
    if (!next && !previous && !pressKey) return false;
    const std::vector<Button*> buttons = reachableButtons();
    // A focus key counts as handled even when there is nothing to focus.
    if (buttons.empty()) return true;
    Button* current = focused();
    if (!current) {
        // The first key shows where the focus is before anything moves or is pressed.
        focused_ = RefPtr<Node>(buttons.front());
    } else if (pressKey) {
        // The press may close the screen that owns this focus: nothing is touched after it.
        press(*current);
        return true;
    } else {
        const auto at = std::find(buttons.begin(), buttons.end(), current) - buttons.begin();
        const auto count = static_cast<std::ptrdiff_t>(buttons.size());
        // Going back adds count - 1 rather than subtracting 1, which keeps the left side of % from
        // going negative. With 3 buttons, previous from 0 gives (0 + 2) % 3 = 2, and next from 2
        // gives (2 + 1) % 3 = 0.
        focused_ = RefPtr<Node>(buttons[static_cast<std::size_t>((at + (next ? 1 : count - 1)) % count)]);
    }
    updateFrame();
    return true;
}

void KeyFocus::press(Button& button) {
    // Keeps the button alive until both touches are delivered, even if its own callback removes it
    // from the tree.
    const RefPtr<Node> keep(&button);
    const Vec2 centre = centreOf(worldBox(button));
    InputDispatcher& input = Director::shared().input();
    input.touchDown(kKeyTouchId, centre);
    input.touchUp(kKeyTouchId, centre);
}

void KeyFocus::updateFrame() {
    Button* button = focused();
    if (!button) {
        if (frame_) frame_->setVisible(false);
        return;
    }
    if (!frame_) {
        frame_ = ShapeNode::create();
        frameParent_.addChild(frame_.get(), 1 << 20);
        // Buttons fan out and dialogs pop in: the frame follows its button every frame.
        frame_->schedule([this](float) { updateFrame(); }, 0, "keyFocusFrame");
    }
    frame_->setVisible(true);
    const Rect box = worldBox(*button);
    // This runs every frame, so the lines are rebuilt only when the button's world box has
    // changed.
    if (box == framed_) return;
    framed_ = box;
    const Vec2 origin = frameParent_.convertToNodeSpace(box.origin);
    const float x0 = origin.x - kFrameMargin, y0 = origin.y - kFrameMargin;
    const float x1 = origin.x + box.size.width + kFrameMargin, y1 = origin.y + box.size.height + kFrameMargin;
    frame_->clear();
    frame_->addLine({x0, y0}, {x1, y0}, kFrameWidth, kFrameColour);
    frame_->addLine({x1, y0}, {x1, y1}, kFrameWidth, kFrameColour);
    frame_->addLine({x1, y1}, {x0, y1}, kFrameWidth, kFrameColour);
    frame_->addLine({x0, y1}, {x0, y0}, kFrameWidth, kFrameColour);
}

}  // namespace engine
