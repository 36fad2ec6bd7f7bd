#pragma once
// Keyboard access to a screen's buttons: a focus that keys move from button to button, shown
// as a frame, and a key that presses the focused button along the same path a finger takes.

#include <vector>

#include "engine/core/KeyboardListener.h"
#include "engine/core/Node.h"
#include "engine/render/ShapeNode.h"

namespace engine {

class Button;

/// The buttons reachable under a root: visible (with every ancestor), enabled and touchable,
/// in reading order (rows from the top, then left to right). Tab, Right and Down move the
/// focus to the next, Left and Up to the previous, Enter and Space press it; the first key
/// only shows the focus. The frame lives under `frameParent` and is made on first use, so a
/// screen nobody steers by keys looks exactly as before.
class KeyFocus {
public:
    KeyFocus(Node& root, Node& frameParent) : root_(root), frameParent_(frameParent) {}

    /// Acts on the key; true when it was one of the focus keys.
    bool handle(KeyCode key);
    /// The focused button, or null (none yet, or it went away).
    Button* focused() const;
    /// Puts the frame around the focused button again (buttons move while dialogs animate).
    void updateFrame();

private:
    std::vector<Button*> reachableButtons() const;
    void press(Button& button);

    Node& root_;
    Node& frameParent_;
    RefPtr<Node> focused_;
    RefPtr<ShapeNode> frame_;
    Rect framed_;
};

}  // namespace engine
