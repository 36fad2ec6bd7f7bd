#include "engine/core/InputDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace engine {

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
    registrations_.push_back(Registration{RefPtr<Ref>(raw), nullptr, raw, node, 0});
}

void InputDispatcher::addKeyboardListener(RefPtr<KeyboardListener> listener, int fixedPriority) {
    assert(listener);
    if (!listener) return;
    KeyboardListener* raw = listener.get();
    registrations_.push_back(Registration{RefPtr<Ref>(raw), nullptr, raw, nullptr, fixedPriority});
}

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
    std::vector<Registration> leaving = std::move(registrations_);
    registrations_.clear();
    touches_.clear();
    textReceiver_ = nullptr;
}

bool InputDispatcher::isRegistered(const Ref* listener) const {
    return std::any_of(registrations_.begin(), registrations_.end(),
                       [listener](const Registration& r) { return r.listener.get() == listener; });
}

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
        // Rank every visible node of the running scene by drawing order; the front-most
        // (drawn last) is asked first. Detached and hidden nodes get no rank and no events.
        std::unordered_map<const Node*, int> rank;
        if (Scene* scene = Director::shared().runningScene()) {
            int next = 0;
            scene->forEachVisibleInDrawingOrder([&](Node& n) { rank[&n] = next++; });
        }
        std::vector<std::pair<int, Registration>> ranked;
        for (const Registration& r : registrations_) {
            if (!r.node || (touch ? !r.touch : !r.keyboard)) continue;
            auto it = rank.find(r.node);
            if (it != rank.end() && r.node->isRunning()) ranked.emplace_back(it->second, r);
        }
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        for (auto& [_, r] : ranked) byNode.push_back(std::move(r));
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

void InputDispatcher::touchDown(int id, Vec2 location) {
    if (findTouch(id)) finishTouch(id, location, true);  // a lost release: end the old touch first
    Touch touch{id, location, location, location};
    std::vector<RefPtr<TouchListener>> claimers;
    for (const Registration& r : receiversInOrder(true)) {
        // Each call may change the registrations; ask only listeners still registered.
        if (!r.touch->isEnabled() || !r.touch->onTouchBegan || !isRegistered(r.touch)) continue;
        RefPtr<TouchListener> listener(r.touch);
        Touch copy = touch;
        if (!listener->onTouchBegan(copy)) continue;
        claimers.push_back(listener);
        if (listener->swallowsTouches()) break;
    }
    if (!claimers.empty()) touches_.push_back(ActiveTouch{id, touch, std::move(claimers)});
}

void InputDispatcher::touchMove(int id, Vec2 location) {
    ActiveTouch* active = findTouch(id);
    if (!active) return;
    active->touch.previousLocation = active->touch.location;
    active->touch.location = location;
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
    while (!touches_.empty()) {
        const ActiveTouch& t = touches_.front();
        finishTouch(t.id, t.touch.location, true);
    }
}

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

void InputDispatcher::textComposition(std::string_view utf8) {
    if (textReceiver_) textReceiver_->setComposition(utf8);
}

}  // namespace engine
