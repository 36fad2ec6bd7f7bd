#pragma once
// Delivers touches, keys and typed text to the listeners of the running scene.

#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/KeyboardListener.h"
#include "engine/core/Ref.h"
#include "engine/core/TextInput.h"
#include "engine/core/TouchListener.h"

namespace engine {

class Node;

/// Owns the registered listeners. A listener tied to a node gets events only while the node
/// is running and it and all its ancestors are visible; such listeners are asked front-most
/// first (reverse drawing order of the running scene). Listeners with a fixed priority are
/// asked before them (negative) or after them (zero and above), lower values first.
/// Listeners tied to a node are removed when the node is cleaned up or destroyed.
class InputDispatcher {
public:
    void addTouchListener(RefPtr<TouchListener> listener, Node* node);
    void addTouchListener(RefPtr<TouchListener> listener, int fixedPriority);
    void addKeyboardListener(RefPtr<KeyboardListener> listener, Node* node);
    void addKeyboardListener(RefPtr<KeyboardListener> listener, int fixedPriority);
    void removeListener(const Ref* listener);
    void removeListenersFor(const Node* node);
    void removeAll();

    // Events from the platform, positions in design points.
    void touchDown(int id, Vec2 location);
    void touchMove(int id, Vec2 location);
    void touchUp(int id, Vec2 location);
    /// Cancels every touch in progress (the app lost focus, the scene changed).
    void cancelAllTouches();
    void keyDown(KeyCode key);
    void keyUp(KeyCode key);

    /// The receiver of typed text (a focused text field), or null. The platform shows its
    /// text input while one is set. A receiver clears itself before it is destroyed.
    void setTextReceiver(TextInputReceiver* receiver) { textReceiver_ = receiver; }
    TextInputReceiver* textReceiver() const { return textReceiver_; }
    void textInput(std::string_view utf8);
    void textDeleteBackward();
    void textComposition(std::string_view utf8);

private:
    struct Registration {
        RefPtr<Ref> listener;
        TouchListener* touch;
        KeyboardListener* keyboard;
        Node* node;
        int priority;
    };
    struct ActiveTouch {
        int id;
        Touch touch;
        std::vector<RefPtr<TouchListener>> claimers;
    };

    /// The listeners that may receive an event now, in the order to ask them.
    std::vector<Registration> receiversInOrder(bool touch) const;
    bool isRegistered(const Ref* listener) const;
    ActiveTouch* findTouch(int id);
    void finishTouch(int id, Vec2 location, bool cancelled);

    std::vector<Registration> registrations_;
    std::vector<ActiveTouch> touches_;
    TextInputReceiver* textReceiver_ = nullptr;
};

}  // namespace engine
