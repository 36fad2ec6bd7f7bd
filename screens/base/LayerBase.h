#pragma once
// The base of every screen and dialog: a full-screen layer that claims every touch reaching
// it, loads one UI scene file as its root, finds its widgets by name and binds its buttons.

#include <cstddef>
#include <string_view>
#include <vector>

#include <memory>
#include <set>

#include "engine/core/KeyboardListener.h"
#include "engine/core/Scene.h"
#include "engine/core/TouchListener.h"
#include "engine/ui/KeyFocus.h"
#include "engine/ui/Widget.h"

/// The widget touch event a button handler receives: began 0, moved 1, ended 2, cancelled 3.
using touchType = engine::TouchEventType;

/// How a screen moves its UI on a taller or wider screen than the 720 x 1280 design.
enum class SafeAreaLayout {
    Home,    ///< loading and home screens: uiRoot x += offX/2; "Node_UI_Top" y += offY/2
    Result,  ///< uiRoot x += offX/2; "Node_UI_Mid" y += offY/4; "Node_UI_Top" y += offY-240 when offY > 240
    Pause,   ///< uiRoot x += offX/2; uiRoot y += offY/2 + offY/4
    Dialog,  ///< revive, rating and ad-loading: uiRoot x += offX/2; uiRoot y += offY/2
};

/// A screen (the only layer of its scene) or a dialog (a child of the screen it covers).
/// Its touch listener claims and swallows every touch that its own widgets leave, so nothing
/// beneath an open dialog can be touched. Removing the layer removes the listener too.
class LayerBase : public engine::Layer {
public:
    /// Base set-up: the layer and its swallowing touch listener.
    bool init() override;

    /// Handler of the screen's close button; the base does nothing.
    virtual void menuCloseCallback(engine::Node* sender, touchType type);
    /// Handler shared by the screen's item buttons; the base does nothing.
    virtual void menuItemsCallback(engine::Node* sender, touchType type);

    /// Touch handlers; began claims the touch, the others do nothing.
    virtual bool onTouchBegan(engine::Touch& touch);
    virtual void onTouchMoved(engine::Touch& touch);
    virtual void onTouchEnded(engine::Touch& touch);
    virtual void onTouchCancelled(engine::Touch& touch);

    /// The app is going to the background (it may be killed there); the base does nothing.
    virtual void onEnterBackground();

    /// End callback of the pop-out effect: removes this screen from its parent, cleaned up.
    void uiExitActionEnd(engine::Node* node);

    /// Makes a new scene holding one `Screen` (created and set up); null when set-up fails.
    template <typename Screen>
    static engine::RefPtr<engine::Scene> sceneWith() {
        auto screen = engine::createInitialised<Screen>();
        if (!screen) return nullptr;
        auto scene = engine::Scene::create();
        scene->addChild(screen.get());
        return scene;
    }

    // Where dialogs stand over the screen that opens them, and the tags a screen finds its open
    // dialog by among its own children: one definition each.
    /// Over everything the screen shows: the revive offer, the ad-loading overlay.
    static constexpr int kOverlayZOrder = 9999;
    /// A dialog over the result screen (the leaderboard, the rating dialog), and the nickname
    /// dialog over the leaderboard.
    static constexpr int kDialogZOrder = 999;
    static constexpr int kLeaderboardTag = 1007;
    static constexpr int kRateTag = 1008;

    /// Adds a dialog over `screen` with the caller's z-order and tag (0 and none by default).
    static void openDialog(engine::Node* screen, LayerBase* dialog, int zOrder = 0,
                           int tag = engine::Node::kNoTag);

    /// Root of the loaded UI scene file (owned by the scene graph); null until loaded.
    engine::Node* uiRoot = nullptr;
    /// The single-touch listener made by the base set-up.
    engine::RefPtr<engine::TouchListener> touchListener;

    /// Whether this is the layer keys steer: running, shown, and no dialog open over it.
    bool isFrontmostLayer() const;

protected:
    /// Keys for the front-most layer; the base moves a focus among the buttons and presses
    /// the focused one. A screen that plays by keys itself answers them here instead.
    virtual void onLayerKey(engine::KeyCode key);

    /// Loads the UI scene file as `uiRoot`: its direct child "Panel_bg" (if any) moves to
    /// the layer first, then `uiRoot` is added at (360, 640) with anchor (0.5, 0.5). False,
    /// with a log line, when the file cannot be loaded.
    bool loadUiRoot(std::string_view file);
    /// A direct child of `parent` (`uiRoot` when null) by name; null, logged, when absent.
    engine::Node* uiChild(std::string_view name, engine::Node* parent = nullptr) const;
    /// Binds the touch events of the named direct child of `parent` (`uiRoot` when null) to a
    /// handler of this screen. Null, logged, when there is no such widget.
    template <typename Screen>
    engine::Widget* bindButton(std::string_view name, void (Screen::*handler)(engine::Node*, touchType),
                               engine::Node* parent = nullptr) {
        engine::Widget* button = findButton(name, parent);
        if (button) {
            Screen* self = static_cast<Screen*>(this);
            button->addTouchEventListener(
                [self, handler](engine::Node* sender, touchType type) { (self->*handler)(sender, type); });
        }
        return button;
    }
    /// Binds the named button (a direct child of `parent`, `uiRoot` when null) to
    /// `menuItemsCallback` and appends it to `itemButtons` (retained) and its laid-out
    /// position to `itemHomes`.
    engine::Widget* addItemButton(std::string_view name, engine::Node* parent = nullptr);
    /// Index of the sender in `itemButtons` (the first equal entry), or its size when absent.
    std::size_t itemIndexOf(const engine::Node* sender) const;
    /// Moves the UI by the layout's table row when a safe-area flag is set; else nothing.
    void applySafeAreaShift(SafeAreaLayout layout);
    /// Plays the button sound once.
    static void playClickSound();

    /// Item buttons in button order, and where each sat in the UI file.
    std::vector<engine::RefPtr<engine::Widget>> itemButtons;
    std::vector<engine::Vec2> itemHomes;

private:
    engine::Widget* findButton(std::string_view name, engine::Node* parent) const;

    engine::RefPtr<engine::KeyboardListener> keyListener_;
    std::set<engine::KeyCode> pressedKeys_;
    std::unique_ptr<engine::KeyFocus> keyFocus_;
};
