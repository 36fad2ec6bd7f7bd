/*
 * Gives a screen its input, its widget tree and its fit to the display. Set-up registers one touch
 * and one keyboard listener that forward to virtual handlers, so a derived screen reacts by
 * overriding them. A key is noted on press and acted on at release, when it goes to onLayerKey and
 * from there to a focus object built on first use. The lookup, binding and shift helpers fall back
 * on uiRoot, so loadUiRoot has to succeed before they are called without a parent.
 */
#include "screens/base/LayerBase.h"

#include <algorithm>

#include "app/MusicHelper.h"
#include "data/uiData.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/ui/SceneLoader.h"

namespace {

// Half of the 720 x 1280 design size in each direction.
constexpr engine::Vec2 kDesignCentre{360, 640};
constexpr const char* kLogTag = "main";

// Accepts null, so a layout whose node is absent from the scene file skips that move.
void moveBy(engine::Node* node, int dx, int dy) {
    if (node)
        node->setPosition(node->position() + engine::Vec2{static_cast<float>(dx), static_cast<float>(dy)});
}

}  // namespace

bool LayerBase::init() {
    if (!engine::Layer::init()) return false;
    touchListener = engine::TouchListener::create();
    touchListener->onTouchBegan = [this](engine::Touch& touch) { return onTouchBegan(touch); };
    touchListener->onTouchMoved = [this](engine::Touch& touch) { onTouchMoved(touch); };
    touchListener->onTouchEnded = [this](engine::Touch& touch) { onTouchEnded(touch); };
    touchListener->onTouchCancelled = [this](engine::Touch& touch) { onTouchCancelled(touch); };
    touchListener->setSwallowTouches(true);
    engine::Director::shared().input().addTouchListener(touchListener, this);
    // Keys act when released, after every listener has seen the press: a dialog that a key
    // closes never passes that same key on to the screen beneath it, and a dialog that a key
    // press opened never takes that key's release.
    keyListener_ = engine::KeyboardListener::create();
    keyListener_->onKeyPressed = [this](engine::KeyCode key) {
        // Only presses made while this layer is in front are noted. Being a set, it holds a key
        // once even if several presses arrive before the release.
        if (isFrontmostLayer()) pressedKeys_.insert(key);
    };
    keyListener_->onKeyReleased = [this](engine::KeyCode key) {
        // A key may press a button that closes this layer: it stays alive until the key is handled.
        const engine::RefPtr<LayerBase> keep(this);
        // The erase comes first so that the mark goes even when the layer is no longer in front.
        // If a dialog opened between press and release, the key is forgotten here and does
        // nothing.
        if (pressedKeys_.erase(key) && isFrontmostLayer()) onLayerKey(key);
    };
    engine::Director::shared().input().addKeyboardListener(keyListener_, this);
    return true;
}

// One hidden ancestor is enough to fail, since it hides this layer too. For dialogs only direct
// children are examined, so a dialog has to be added to the layer itself to take the keys from it.
bool LayerBase::isFrontmostLayer() const {
    if (!isRunning()) return false;
    for (const engine::Node* at = this; at; at = at->parent()) {
        if (!at->isVisible()) return false;
    }
    for (const auto& child : children()) {
        if (child->isVisible() && dynamic_cast<const LayerBase*>(child.get())) return false;
    }
    return true;
}

void LayerBase::onLayerKey(engine::KeyCode key) {
    // Built at the first key rather than in init, because derived screens load uiRoot after the
    // base set-up. The root found at that moment is kept for later keys.
    if (!keyFocus_) keyFocus_ = std::make_unique<engine::KeyFocus>(uiRoot ? *uiRoot : *this, *this);
    keyFocus_->handle(key);
}

void LayerBase::menuCloseCallback(engine::Node*, touchType) {}
void LayerBase::menuItemsCallback(engine::Node*, touchType) {}

void LayerBase::onEnterBackground() {}

bool LayerBase::onTouchBegan(engine::Touch&) {
    return true;
}
void LayerBase::onTouchMoved(engine::Touch&) {}
void LayerBase::onTouchEnded(engine::Touch&) {}
void LayerBase::onTouchCancelled(engine::Touch&) {}

// The argument is ignored: the effect may have run on a node inside the layer, but it is the whole
// layer that must leave.
void LayerBase::uiExitActionEnd(engine::Node*) {
    removeFromParent(true);
}

void LayerBase::openDialog(engine::Node* screen, LayerBase* dialog, int zOrder, int tag) {
    if (!screen || !dialog) return;
    screen->addChild(dialog, zOrder, tag);
}

bool LayerBase::loadUiRoot(std::string_view file) {
    engine::RefPtr<engine::Node> root = engine::SceneLoader::load(file);
    if (!root) {
        engine::logFormat(engine::LogLevel::Error, kLogTag, "file isNULL [%.*s]",
                          static_cast<int>(file.size()), file.data());
        return false;
    }
    // The background stays put when the root is shifted for the safe area.
    if (engine::RefPtr<engine::Node> background{root->getChildByName("Panel_bg")}) {
        // The RefPtr holds the panel while it has no parent, and false skips the clean-up because
        // the panel stays in use. Afterwards uiChild no longer finds it under uiRoot.
        background->removeFromParent(false);
        addChild(background.get());
    }
    root->setAnchorPoint({0.5f, 0.5f});
    root->setPosition(kDesignCentre);
    addChild(root.get());
    // A plain pointer, so it is set only once addChild has given the tree an owner; the local
    // reference ends with this function.
    uiRoot = root.get();
    return true;
}

engine::Node* LayerBase::uiChild(std::string_view name, engine::Node* parent) const {
    engine::Node* from = parent ? parent : uiRoot;
    engine::Node* child = from ? from->getChildByName(name) : nullptr;
    if (!child) {
        engine::logFormat(engine::LogLevel::Warning, kLogTag, "widget \"%.*s\" not found",
                          static_cast<int>(name.size()), name.data());
    }
    return child;
}

engine::Widget* LayerBase::findButton(std::string_view name, engine::Node* parent) const {
    engine::Node* node = uiChild(name, parent);
    auto* button = dynamic_cast<engine::Widget*>(node);
    // A missing node was already logged by uiChild, so this warns only about a node of the wrong
    // type.
    if (node && !button) {
        engine::logFormat(engine::LogLevel::Warning, kLogTag, "\"%.*s\" is not a button",
                          static_cast<int>(name.size()), name.data());
    }
    return button;
}

engine::Widget* LayerBase::addItemButton(std::string_view name, engine::Node* parent) {
    engine::Widget* button = bindButton(name, &LayerBase::menuItemsCallback, parent);
    if (button) {
        // The two lists grow together, so an index from itemIndexOf fits both.
        itemButtons.emplace_back(button);
        itemHomes.push_back(button->position());
    }
    return button;
}

// Callers must compare the result with itemButtons.size() before using it as an index.
std::size_t LayerBase::itemIndexOf(const engine::Node* sender) const {
    auto found =
        std::find_if(itemButtons.begin(), itemButtons.end(),
                     [sender](const engine::RefPtr<engine::Widget>& b) { return b.get() == sender; });
    return static_cast<std::size_t>(found - itemButtons.begin());
}

// Moves are relative, so a second call shifts the UI again. With offsets 40 and 300, Result moves
// uiRoot right by 20, "Node_UI_Mid" up by 75 and "Node_UI_Top" up by 60.
void LayerBase::applySafeAreaShift(SafeAreaLayout layout) {
    if (!uiData::mobile_NeedUpUI && !uiData::mobile_NeedRightUI) return;
    const int offX = uiData::mobileOffX;
    const int offY = uiData::mobileOffY;
    moveBy(uiRoot, offX / 2, 0);
    switch (layout) {
        case SafeAreaLayout::Home:
            moveBy(uiChild("Node_UI_Top"), 0, offY / 2);
            break;
        case SafeAreaLayout::Result:
            moveBy(uiChild("Node_UI_Mid"), 0, offY / 4);
            if (offY > 240) moveBy(uiChild("Node_UI_Top"), 0, offY - 240);
            break;
        case SafeAreaLayout::Pause:
            // Each quotient is truncated on its own: an offY of 7 gives 3 + 1 = 4, whereas three
            // quarters taken at once would give 5.
            moveBy(uiRoot, 0, offY / 2 + offY / 4);
            break;
        case SafeAreaLayout::Dialog:
            moveBy(uiRoot, 0, offY / 2);
            break;
    }
}

void LayerBase::playClickSound() {
    MusicHelper::shared()->playEffect("sound/click.mp3", false);
}
