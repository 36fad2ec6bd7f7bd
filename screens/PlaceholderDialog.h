#pragma once
// A plain stand-in for a dialog or screen whose real version is still to come: a dim cover,
// a title and a column of text buttons, drawn without any art.

#include <functional>
#include <string>
#include <vector>

#include "screens/LayerBase.h"

/// Claims every touch that reaches it (nothing beneath gets one); a touch that begins and
/// ends on the same button runs that button's action.
class PlaceholderDialog : public LayerBase {
public:
    struct ButtonSpec {
        std::string title;
        std::function<void()> onClick;
    };

    bool init() override;
    /// Sets the title lines (one label per line) shown in the upper half.
    void setLines(const std::vector<std::string>& lines);
    /// Adds a button below the previous one.
    void addButton(ButtonSpec button);
    /// Centre of button i in design points, for tests and the autoplay player.
    engine::Vec2 buttonCentre(size_t i) const;
    size_t buttonCount() const { return buttons_.size(); }
    /// Runs button i's action as a tap would.
    void press(size_t i);

    bool onTouchBegan(engine::Touch& touch) override;
    void onTouchEnded(engine::Touch& touch) override;

private:
    struct Entry {
        engine::Rect box;
        std::function<void()> onClick;
    };
    int hitButton(engine::Vec2 point) const;

    std::vector<Entry> buttons_;
    std::vector<engine::RefPtr<engine::Node>> lineLabels_;
    int pressed_ = -1;
};
