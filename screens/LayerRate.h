#pragma once
// The rating dialog: five lit stars, a rate button that hands over to the store through the
// SDK, and a close button.

#include <functional>

#include "screens/base/LayerBase.h"

/// Offered once automatically by the game scene, and any time from the result screen
/// (kDialogZOrder, kRateTag). Touches outside its buttons are absorbed.
class LayerRate : public LayerBase {
public:
    static constexpr const char* kSceneFile = "Layer_rate.csb";
    static constexpr const char* kClickHintFile = "Node_Click.csb";
    /// Where the result screen puts it.

    /// Null when the scene file or one of its seven buttons is missing.
    static engine::RefPtr<LayerRate> create();
    bool init() override;

    /// "Button_0": began clicks; ended closes at once (telling the result screen beneath).
    void menuCloseCallback(engine::Node* sender, touchType type) override;
    /// The rate button ("Button_6"): records the index; began clicks; ended asks the SDK to
    /// rate. The dialog stays open.
    void menuItemsCallback(engine::Node* sender, touchType type) override;

    /// Runs when the close button closes the dialog (the result screen brings its ad back).
    void setOnClosed(std::function<void()> onClosed) { onClosed_ = std::move(onClosed); }

    /// Index in the item list of the last item button touched (-1 before any).
    int pressedIndex() const { return pressedIndex_; }

private:
    std::function<void()> onClosed_;
    int pressedIndex_ = -1;
    engine::Node* thanksSprite_ = nullptr;
    engine::Node* hintSprite_ = nullptr;
    engine::Node* clickHint_ = nullptr;
};
