/*
 * Collects input listeners, puts them in the order they are to be asked, and passes touches, keys
 * and typed text to them. A press is offered to the touch listeners in turn, and those that accept
 * it become its claimers; later moves and the end of that touch go to the claimers alone. Key
 * events keep no such state and work out their receivers afresh each time. Handlers may add or
 * remove listeners or end touches, so events run over copies that hold references, and
 * registration is checked again before each call. Text skips the listeners and goes to the one
 * receiver set, if any.
 */
#include "engine/core/InputDispatcher.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

// A node's place in the drawing order of the tree under `scene`, as a key that compares
// like that order (later drawn = greater): from the scene down, each node's slot among its
// parent's drawing steps (children with negative z-order, then the parent itself, then
// the rest), ending with the node's own step. False when the node or an ancestor is hidden
// or the node is not under `scene`.
bool drawingPlace(const Node& node, const Node* scene, std::vector<std::uint32_t>& place) {
    // The key is built from the node upwards and reversed at the end. With no negative z-orders, a
    // scene has the key {0} and its first child, itself without children, {1, 0}. With one
    // negative child in front of it, the scene becomes {1}, the negative child starts with 0 and
    // the next child with 2, so comparing the vectors gives back the drawing order.
    place.clear();
    const auto& children = node.children();
    // Children are sorted by z-order, so the negative ones form a prefix and a binary search finds
    // its length, which is the node's own step.
    const auto ownStep = std::partition_point(children.begin(), children.end(),
                                              [](const RefPtr<Node>& c) { return c->localZOrder() < 0; });
    place.push_back(static_cast<std::uint32_t>(ownStep - children.begin()));
    const Node* n = &node;
    for (; n->parent(); n = n->parent()) {
        if (!n->isVisible()) return false;
        const auto& siblings = n->parent()->children();
        const auto at = std::find_if(siblings.begin(), siblings.end(),
                                     [n](const RefPtr<Node>& s) { return s.get() == n; });
        const auto index = static_cast<std::uint32_t>(at - siblings.begin());
        // The parent takes one step itself, after its negative children, so the children drawn
        // after it move up by one.
        place.push_back(n->localZOrder() < 0 ? index : index + 1);
    }
    // The loop stops at the top of the tree without testing it, so its visibility is checked here.
    // A null scene matches no node, and the result is then false.
    if (n != scene || !n->isVisible()) return false;
    std::reverse(place.begin(), place.end());
    return true;
}

}  // namespace

RefPtr<TouchListener> TouchListener::create() {
    return makeRef<TouchListener>();
}

RefPtr<KeyboardListener> KeyboardListener::create() {
    return makeRef<KeyboardListener>();
}

void InputDispatcher::addTouchListener(RefPtr<TouchListener> listener, Node* node) {
    assert(listener && node);
    if (!listener || !node) return;
    TouchListener* raw = listener.get();
    // Node's destructor and clean-up look for listeners only when this flag is set; without it the
    // registration would keep a pointer to a dead node.
    node->hasListeners_ = true;
    // The priority of 0 is not used here: listeners with a node are ordered by drawing place.
    registrations_.push_back(Registration{RefPtr<Ref>(raw), raw, nullptr, node, 0});
}

void InputDispatcher::addTouchListener(RefPtr<TouchListener> listener, int fixedPriority) {
    assert(listener);
    if (!listener) return;
    TouchListener* raw = listener.get();
    registrations_.push_back(Registration{RefPtr<Ref>(raw), raw, nullptr, nullptr, fixedPriority});
}

void InputDispatcher::addKeyboardListener(RefPtr<KeyboardListener> listener, Node* node) {
    assert(listener && node);
    if (!listener || !node) return;
    KeyboardListener* raw = listener.get();
    node->hasListeners_ = true;
    registrations_.push_back(Registration{RefPtr<Ref>(raw), nullptr, raw, node, 0});
}

void InputDispatcher::addKeyboardListener(RefPtr<KeyboardListener> listener, int fixedPriority) {
    assert(listener);
    if (!listener) return;
    KeyboardListener* raw = listener.get();
    registrations_.push_back(Registration{RefPtr<Ref>(raw), nullptr, raw, nullptr, fixedPriority});
}

// Drops every registration of the listener and its claims on touches in progress, so those touches
// send it nothing more. A touch left without claimers stays listed until it is finished.
void InputDispatcher::removeListener(const Ref* listener) {
    std::erase_if(registrations_, [listener](const Registration& r) { return r.listener.get() == listener; });
    for (ActiveTouch& t : touches_) {
        std::erase_if(t.claimers, [listener](const RefPtr<TouchListener>& l) { return l.get() == listener; });
    }
}

void InputDispatcher::removeListenersFor(const Node* node) {
    std::vector<RefPtr<Ref>> leaving;  // released after the lists are consistent again
    for (const Registration& r : registrations_) {
        if (r.node == node) leaving.push_back(r.listener);
    }
    for (const RefPtr<Ref>& l : leaving) removeListener(l.get());
}

void InputDispatcher::removeAll() {
    // The listeners are released when this local goes out of scope, after the members are cleared.
    // Their destruction can run code that calls back in here, as Node's destructor does.
    std::vector<Registration> leaving = std::move(registrations_);
    registrations_.clear();
    touches_.clear();
    textReceiver_ = nullptr;
}

bool InputDispatcher::isRegistered(const Ref* listener) const {
    return std::any_of(registrations_.begin(), registrations_.end(),
                       [listener](const Registration& r) { return r.listener.get() == listener; });
}

// Returns copies whose references keep the listeners alive while handlers change the
// registrations. Fixed priorities 3, -5 and 0 plus one node listener come out as -5, the node, 0,
// 3. The sorts are stable, so equal priorities, or several listeners on one node, keep their order
// of registration.
std::vector<InputDispatcher::Registration> InputDispatcher::receiversInOrder(bool touch) const {
    std::vector<Registration> before, byNode, after;
    bool anyNode = false;
    for (const Registration& r : registrations_) {
        if (touch ? !r.touch : !r.keyboard) continue;
        if (r.node) {
            anyNode = true;
        } else {
            (r.priority < 0 ? before : after).push_back(r);
        }
    }
    if (anyNode) {
        // Front-most (drawn last) first. Only the listeners' own nodes are placed, by their
        // paths from the running scene, instead of ranking every node of the scene.
        const Node* scene = Director::shared().runningScene();
        std::vector<std::pair<std::vector<std::uint32_t>, Registration>> placed;
        std::vector<std::uint32_t> place;
        for (const Registration& r : registrations_) {
            if (!r.node || (touch ? !r.touch : !r.keyboard)) continue;
            if (r.node->isRunning() && drawingPlace(*r.node, scene, place)) placed.emplace_back(place, r);
        }
        std::stable_sort(placed.begin(), placed.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        // The places have done their work once sorted, so just the registrations are moved on.
        for (auto& [_, r] : placed) byNode.push_back(std::move(r));
    }
    auto byPriority = [](const Registration& a, const Registration& b) { return a.priority < b.priority; };
    std::stable_sort(before.begin(), before.end(), byPriority);
    std::stable_sort(after.begin(), after.end(), byPriority);
    before.insert(before.end(), byNode.begin(), byNode.end());
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

InputDispatcher::ActiveTouch* InputDispatcher::findTouch(int id) {
    for (ActiveTouch& t : touches_) {
        if (t.id == id) return &t;
    }
    return nullptr;
}

// The touch is recorded only after the listeners have been asked, and only if one accepted it;
// otherwise its later moves and release find nothing and are ignored.
void InputDispatcher::touchDown(int id, Vec2 location) {
    if (findTouch(id)) finishTouch(id, location, true);  // a lost release: end the old touch first
    Touch touch{id, location, location, location};
    std::vector<RefPtr<TouchListener>> claimers;
    for (const Registration& r : receiversInOrder(true)) {
        // Each call may change the registrations; ask only listeners still registered.
        if (!r.touch->isEnabled() || !r.touch->onTouchBegan || !isRegistered(r.touch)) continue;
        RefPtr<TouchListener> listener(r.touch);
        // A copy for each listener, so that changes made by one handler don't reach the next.
        Touch copy = touch;
        if (!listener->onTouchBegan(copy)) continue;
        claimers.push_back(listener);
        // Swallowing counts only for a listener that accepted the touch; those behind it are then
        // not asked.
        if (listener->swallowsTouches()) break;
    }
    if (!claimers.empty()) touches_.push_back(ActiveTouch{id, touch, std::move(claimers)});
}

void InputDispatcher::touchMove(int id, Vec2 location) {
    ActiveTouch* active = findTouch(id);
    if (!active) return;
    active->touch.previousLocation = active->touch.location;
    active->touch.location = location;
    // The handlers may end touches or start new ones, which would leave `active` dangling, so the
    // touch and its claimers are copied first.
    const Touch touch = active->touch;
    const std::vector<RefPtr<TouchListener>> claimers = active->claimers;
    for (const RefPtr<TouchListener>& listener : claimers) {
        if (!listener->isEnabled() || !listener->onTouchMoved || !isRegistered(listener.get())) continue;
        Touch copy = touch;
        listener->onTouchMoved(copy);
    }
}

void InputDispatcher::touchUp(int id, Vec2 location) {
    finishTouch(id, location, false);
}

void InputDispatcher::finishTouch(int id, Vec2 location, bool cancelled) {
    ActiveTouch* active = findTouch(id);
    if (!active) return;
    Touch touch = active->touch;
    touch.previousLocation = touch.location;
    touch.location = location;
    const std::vector<RefPtr<TouchListener>> claimers = std::move(active->claimers);
    // Removed before any handler runs, so a handler that cancels all touches can't finish this one
    // twice, and the id is free for a new press.
    std::erase_if(touches_, [id](const ActiveTouch& t) { return t.id == id; });
    for (const RefPtr<TouchListener>& listener : claimers) {
        if (!listener->isEnabled() || !isRegistered(listener.get())) continue;
        const auto& handler = cancelled ? listener->onTouchCancelled : listener->onTouchEnded;
        if (!handler) continue;
        Touch copy = touch;
        handler(copy);
    }
}

void InputDispatcher::cancelAllTouches() {
    // Each pass removes the front touch before its handlers run, so the loop moves on. The id and
    // location are passed by value and outlive the erased entry.
    while (!touches_.empty()) {
        const ActiveTouch& t = touches_.front();
        finishTouch(t.id, t.touch.location, true);
    }
}

// Keys can't be swallowed: each receiver is called in turn, unless an earlier handler disabled or
// removed it.
void InputDispatcher::keyDown(KeyCode key) {
    for (const Registration& r : receiversInOrder(false)) {
        if (!r.keyboard->isEnabled() || !r.keyboard->onKeyPressed || !isRegistered(r.keyboard)) continue;
        r.keyboard->onKeyPressed(key);
    }
}

void InputDispatcher::keyUp(KeyCode key) {
    for (const Registration& r : receiversInOrder(false)) {
        if (!r.keyboard->isEnabled() || !r.keyboard->onKeyReleased || !isRegistered(r.keyboard)) continue;
        r.keyboard->onKeyReleased(key);
    }
}

void InputDispatcher::textInput(std::string_view utf8) {
    if (textReceiver_ && !utf8.empty()) textReceiver_->insertText(utf8);
}

void InputDispatcher::textDeleteBackward() {
    if (textReceiver_) textReceiver_->deleteBackward();
}

// Empty text is passed on here, unlike in textInput.
void InputDispatcher::textComposition(std::string_view utf8) {
    if (textReceiver_) textReceiver_->setComposition(utf8);
}

}  // namespace engine
