#pragma once
// Key input: key codes and the listener that receives them.

#include <functional>

#include "engine/core/Ref.h"

namespace engine {

/// The keys the program reacts to. `Back` is the phone's back key (Escape on desktop).
enum class KeyCode {
    Unknown,
    Back,
    Menu,
    Enter,
    Space,
    Backspace,
    Delete,
    Tab,
    Left,
    Right,
    Up,
    Down,
    Digit1,  ///< the number keys 1 to 3 (main row or keypad)
    Digit2,
    Digit3,
};

/// Receives key presses and releases; every enabled listener whose node is running gets
/// them, front-most first.
class KeyboardListener : public Ref {
public:
    static RefPtr<KeyboardListener> create();

    std::function<void(KeyCode)> onKeyPressed;
    std::function<void(KeyCode)> onKeyReleased;

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

private:
    bool enabled_ = true;
};

}  // namespace engine
