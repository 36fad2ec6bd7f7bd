/*
 * Builds the rating dialog from its scene file and wires its close and rate buttons. The item list
 * is filled in name order, so "Button_1" is at index 0 and the rate button, "Button_6", at index
 * 5; the stars are listed too but get no handler. Closing runs onClosed_ while the dialog still
 * has its parent and then removes it.
 */
#include "screens/LayerRate.h"

#include <string>

#include "app/sdk/TeskSDK.h"
#include "screens/base/uiTools.h"

namespace {
constexpr float kOpenSeconds = 0.5f;
constexpr int kStarCount = 5;
// The five stars plus the rate button; "Button_0" is bound on its own and stays out of the list.
constexpr int kItemCount = 6;
}  // namespace

engine::RefPtr<LayerRate> LayerRate::create() {
    return engine::createInitialised<LayerRate>();
}

bool LayerRate::init() {
    if (!LayerBase::init() || !loadUiRoot(kSceneFile)) return false;
    applySafeAreaShift(SafeAreaLayout::Dialog);

    thanksSprite_ = uiChild("Sprite_Thank");
    hintSprite_ = uiChild("Sprite_Tishi");
    if (thanksSprite_) thanksSprite_->setVisible(false);
    if (hintSprite_) hintSprite_->setVisible(true);

    if (!bindButton("Button_0", &LayerRate::menuCloseCallback)) return false;
    for (int i = 1; i <= kItemCount; ++i) {
        const std::string name = "Button_" + std::to_string(i);
        engine::Widget* button = nullptr;
        if (i <= kStarCount) {
            // Stars are all lit from the start and take no handler.
            button = dynamic_cast<engine::Widget*>(uiChild(name));
            if (button) {
                if (engine::Node* lit = button->getChildByName("Sprite_on")) lit->setVisible(true);
            }
        } else {
            button = bindButton(name, &LayerRate::menuItemsCallback);
        }
        if (!button) return false;
        itemButtons.emplace_back(button);
        itemHomes.push_back(button->position());
    }

    clickHint_ = uiChild("ProjectNode_click");
    if (clickHint_) {
        clickHint_->setVisible(false);
        uiTools::playTimeLineAni(clickHint_, kClickHintFile, true);
    }
    uiTools::uiOpenEffect(uiRoot, nullptr, kOpenSeconds);
    return true;
}

void LayerRate::menuCloseCallback(engine::Node*, touchType type) {
    if (type == touchType::Began) playClickSound();
    if (type != touchType::Ended) return;
    // Keeps the dialog alive until the method ends, since the callback or the removal may release
    // the last other reference.
    engine::RefPtr<LayerRate> keep(this);
    if (onClosed_ && parent()) onClosed_();
    // Tested again because the callback may itself have removed the dialog.
    if (parent()) removeFromParent(true);
}

void LayerRate::menuItemsCallback(engine::Node* sender, touchType type) {
    pressedIndex_ = static_cast<int>(itemIndexOf(sender));
    if (type == touchType::Began) playClickSound();
    if (type == touchType::Ended) TeskSDK::rate();
}
