/*
 * Builds a dialog in code from panels and text labels, over a 720 by 1280 cover. setLines replaces
 * the text, while addButton adds a drawn face and stores its hit box and action in buttons_.
 * Touches are tested against those boxes: a button counts as pressed when the touch begins and
 * ends on it, and press then runs its action.
 */
#include "screens/PlaceholderDialog.h"

#include <utility>

#include "engine/ui/ImageView.h"
#include "engine/ui/TextLabel.h"

namespace {
constexpr engine::Size kButtonSize{360, 96};
constexpr float kFirstButtonY = 560;
constexpr float kButtonGap = 130;
constexpr float kFirstLineY = 860;
constexpr float kLineGap = 70;
}  // namespace

bool PlaceholderDialog::init() {
    if (!LayerBase::init()) {
        return false;
    }
    auto cover = engine::Panel::create();
    cover->setContentSize({720, 1280});
    cover->setFill({8, 10, 24}, engine::Color3B{30, 24, 60}, 215);
    addChild(cover);
    return true;
}

bool PlaceholderDialog::onTouchBegan(engine::Touch& touch) {
    pressed_ = hitButton(touch.location);
    if (pressed_ >= 0) {
        playClickSound();
    }
    return true;
}

void PlaceholderDialog::onTouchEnded(engine::Touch& touch) {
    const int hit = hitButton(touch.location);
    // Clears the pressed index before any action runs. A touch that begins on button 0 and ends on
    // button 1 triggers neither.
    const int pressed = std::exchange(pressed_, -1);
    if (hit >= 0 && hit == pressed) {
        press(static_cast<size_t>(hit));
    }
}

void PlaceholderDialog::setLines(const std::vector<std::string>& lines) {
    for (auto& label : lineLabels_) {
        label->removeFromParent(true);
    }
    lineLabels_.clear();
    // Lines run downwards from here: 860, 790, 720 and so on.
    float y = kFirstLineY;
    for (const std::string& line : lines) {
        engine::FontStyle style;
        // The list was cleared above, so it is empty only for the first line, which becomes the
        // larger, coloured heading.
        style.size = lineLabels_.empty() ? 56 : 40;
        style.color = lineLabels_.empty() ? engine::Color3B{255, 214, 102} : engine::Color3B{236, 236, 255};
        style.outlineSize = 2;
        style.outlineColor = {40, 20, 60};
        auto label = engine::TextLabel::create(line, style);
        label->setPosition(360, y);
        addChild(label, 1);
        lineLabels_.push_back(label);
        y -= kLineGap;
    }
}

void PlaceholderDialog::addButton(ButtonSpec button) {
    // The number of buttons already added gives the place: 560 for the first, then 430, then 300.
    const float y = kFirstButtonY - kButtonGap * static_cast<float>(buttons_.size());
    // Centred on (360, y), so the first box starts at (180, 512). The face uses the same origin
    // and size, which keeps the drawing and the hit test together.
    const engine::Rect box{{360 - kButtonSize.width / 2, y - kButtonSize.height / 2}, kButtonSize};
    auto face = engine::Panel::create();
    face->setContentSize(kButtonSize);
    face->setPosition(box.origin);
    face->setFill({40, 150, 90}, engine::Color3B{90, 210, 130}, 255);
    addChild(face, 1);
    engine::FontStyle style;
    style.size = 36;
    style.outlineSize = 2;
    style.outlineColor = {10, 60, 30};
    auto title = engine::TextLabel::create(button.title, style);
    title->setPosition(360, y);
    addChild(title, 2);
    buttons_.push_back({box, std::move(button.onClick)});
}

// at throws std::out_of_range for a bad index, whereas press ignores one.
engine::Vec2 PlaceholderDialog::buttonCentre(size_t i) const {
    const engine::Rect& box = buttons_.at(i).box;
    return {box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
}

void PlaceholderDialog::press(size_t i) {
    if (i >= buttons_.size()) {
        return;
    }
    // The action may remove this dialog; keep it alive until the call returns.
    engine::RefPtr<PlaceholderDialog> keep(this);
    // A copy, so the function object outlives any change the action makes to buttons_.
    auto action = buttons_[i].onClick;
    if (action) {
        action();
    }
}

// Gives the first matching button in the order added, or -1 for none. Boxes 96 high at a spacing
// of 130 leave gaps of 34, so no point lies in two of them.
int PlaceholderDialog::hitButton(engine::Vec2 point) const {
    for (size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i].box.contains(point)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}
