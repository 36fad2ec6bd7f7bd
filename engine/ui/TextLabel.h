#pragma once
// Text widgets: a TrueType text label, and the text field the player types into.

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/TextInput.h"
#include "engine/core/TouchListener.h"
#include "engine/render/Label.h"
#include "engine/ui/SceneDescription.h"
#include "engine/ui/TextEntry.h"
#include "engine/ui/Widget.h"

namespace engine {

/// Text in an area: with an area size set the text wraps to its width and sits at the
/// top, centre or bottom of it; without one the widget is as large as its text.
class TextLabel : public Widget {
public:
    static RefPtr<TextLabel> create(std::string_view text = {}, const FontStyle& style = {});
    using Widget::init;
    bool init(std::string_view text, const FontStyle& style);

    void setString(std::string_view text);
    const std::string& getString() const { return label_->string(); }
    bool setShownText(std::string_view text) override { setString(text); return true; }
    std::optional<std::string> shownText() const override { return getString(); }
    void setFontSize(float size);
    void setTextColor(Color3B color);
    void setHorizontalAlignment(HorizontalAlign align);
    void setVerticalAlignment(VerticalAlign align);
    /// The area the text is laid out in; (0, 0) = fit the text.
    void setTextAreaSize(Size size);
    /// On: the text stays one line within the area's width, shrinking and then cut with an
    /// ellipsis at a whole character (names, whatever script or length).
    void setShrinkToFit(bool on);
    /// The node colour tints the text.
    void setColor(Color3B color) override;
    Label& label() const { return *label_; }

protected:
    /// Places the text in the area after a change.
    void layout();

private:
    RefPtr<Label> label_;
    Size area_;
    VerticalAlign verticalAlign_ = VerticalAlign::Center;
    bool shrinkToFit_ = false;
};

/// The events a text field reports, with the values game handlers compare against.
enum class TextFieldEvent { AttachWithIme = 0, DetachWithIme = 1, InsertText = 2, DeleteBackward = 3 };

/// A one-line text entry. A tap on it attaches the keyboard: it becomes the engine's text
/// receiver (the desktop feeds it from SDL text input, tests from the headless host) until a
/// touch lands outside it, `detachWithIme` is called or it leaves the screen. Typed text
/// is limited to whole UTF-8 characters within the byte budget while that is on; a line
/// break detaches. Shows the placeholder (in its colour) while empty.
class TextField : public TextLabel, public TextInputReceiver {
public:
    using EventCallback = std::function<void(Node* sender, TextFieldEvent event)>;

    static RefPtr<TextField> create(const TextFieldProps& props = {});
    using TextLabel::init;
    bool init(const TextFieldProps& props);
    ~TextField() override;

    /// Replaces the text (cut to the budget while it is on).
    void setString(std::string_view text);
    /// The text as typed (never the placeholder or password characters).
    const std::string& getString() const { return entry_.text(); }
    bool setShownText(std::string_view text) override { setString(text); return true; }
    std::optional<std::string> shownText() const override { return getString(); }
    void setPlaceholder(std::string_view text);
    const std::string& placeholder() const { return placeholder_; }
    void setMaxLength(int bytes) { entry_.setMaxLength(bytes > 0 ? static_cast<std::size_t>(bytes) : 0); }
    int maxLength() const { return static_cast<int>(entry_.maxLength()); }
    void setMaxLengthEnabled(bool enabled) { entry_.setMaxLengthEnabled(enabled); }
    bool isMaxLengthEnabled() const { return entry_.isMaxLengthEnabled(); }
    void setPasswordEnabled(bool enabled);
    bool isPasswordEnabled() const { return entry_.isPasswordEnabled(); }
    void setPasswordStyleText(std::string glyph);

    void addEventListener(EventCallback callback) { eventCallback_ = std::move(callback); }
    void attachWithIme();
    void detachWithIme();
    bool isAttached() const { return attached_; }

    // TextInputReceiver
    void insertText(std::string_view utf8) override;
    void deleteBackward() override;
    void setComposition(std::string_view utf8) override;

    void onEnter() override;
    void onExit() override;

protected:
    bool touchBegan(Touch& touch) override;

private:
    void refresh();
    void report(TextFieldEvent event);

    TextEntry entry_;
    std::string placeholder_;
    Color3B textColor_;
    Color3B placeholderColor_{160, 160, 160};
    RefPtr<TouchListener> outsideListener_;
    EventCallback eventCallback_;
    bool attached_ = false;
};

}  // namespace engine
