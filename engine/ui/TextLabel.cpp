/*
 * Lays out a Label child inside a widget box and builds a typing field on top of it. Label changes
 * that can alter the measured text end in layout(), which sizes the box and places the child. The
 * field keeps its real text in entry_ and hands the label a derived string through refresh().
 * Touches attach and detach the field, and typed input is ignored unless attached_ is true.
 */
#include "engine/ui/TextLabel.h"

#include "engine/core/Director.h"

namespace engine {
namespace {

TextAlignment toLabelAlignment(HorizontalAlign align) {
    switch (align) {
        case HorizontalAlign::Left:
            return TextAlignment::Left;
        case HorizontalAlign::Center:
            return TextAlignment::Center;
        case HorizontalAlign::Right:
            return TextAlignment::Right;
    }
    return TextAlignment::Left;
}

Color4B opaque(Color3B color) {
    return {color.r, color.g, color.b, 255};
}

}  // namespace

RefPtr<TextLabel> TextLabel::create(std::string_view text, const FontStyle& style) {
    return createInitialised<TextLabel>(text, style);
}

bool TextLabel::init(std::string_view text, const FontStyle& style) {
    if (!Widget::init()) return false;
    LabelOptions options;
    options.text = std::string(text);
    options.font = style.font;
    options.fontSize = style.size;
    options.color = opaque(style.color);
    if (style.outlineSize > 0) {
        options.outlineColor = opaque(style.outlineColor);
        options.outlineWidth = style.outlineSize;
    }
    options.shadowColor = style.shadowColor;
    options.shadowOffset = style.shadowOffset;
    label_ = Label::create(std::move(options));
    if (!label_) return false;
    // layout() positions the label by its middle, so its arithmetic depends on this anchor.
    label_->setAnchorPoint({0.5f, 0.5f});
    addChild(label_.get());
    setAnchorPoint({0.5f, 0.5f});
    layout();
    return true;
}

void TextLabel::setString(std::string_view text) {
    label_->setString(std::string(text));
    layout();
}

void TextLabel::setFontSize(float size) {
    label_->setFontSize(size);
    layout();
}

void TextLabel::setTextColor(Color3B color) {
    label_->setTextColor(opaque(color));
}

void TextLabel::setHorizontalAlignment(HorizontalAlign align) {
    label_->setAlignment(toLabelAlignment(align));
    layout();
}

void TextLabel::setVerticalAlignment(VerticalAlign align) {
    verticalAlign_ = align;
    layout();
}

void TextLabel::setTextAreaSize(Size size) {
    area_ = size;
    layout();
}

void TextLabel::setShrinkToFit(bool on) {
    shrinkToFit_ = on;
    layout();
}

void TextLabel::setColor(Color3B color) {
    Widget::setColor(color);
    label_->setColor(color);
}

// The area counts as fixed only when both sides are positive; otherwise the box takes the size of
// the text. In a box 100 high with text 20 high, the label's centre lands at y 90 for Top, 50 for
// Center and 10 for Bottom.
void TextLabel::layout() {
    const bool fixedArea = area_.width > 0 && area_.height > 0;
    label_->setFitWidth(shrinkToFit_ ? area_.width : 0);
    label_->setDimensions({fixedArea ? area_.width : 0, 0});
    // Measured after the width settings above, because wrapping or shrinking changes the result.
    const Size text = label_->textSize();
    const Size box = fixedArea ? area_ : text;
    Widget::setContentSize(box);
    float y = box.height / 2;
    if (verticalAlign_ == VerticalAlign::Top) y = box.height - text.height / 2;
    if (verticalAlign_ == VerticalAlign::Bottom) y = text.height / 2;
    label_->setPosition(box.width / 2, y);
}

RefPtr<TextField> TextField::create(const TextFieldProps& props) {
    return createInitialised<TextField>(props);
}

bool TextField::init(const TextFieldProps& props) {
    if (!TextLabel::init("", props.style)) return false;
    setTouchEnabled(true);
    textColor_ = props.style.color;
    placeholderColor_ = props.placeholderColor;
    placeholder_ = props.placeholder;
    // The limit goes in before setText so that the initial text is already cut. A negative length
    // becomes 0 first, since the cast would turn -1 into an enormous budget.
    entry_.setMaxLength(static_cast<std::size_t>(std::max(0, props.maxLength)));
    entry_.setMaxLengthEnabled(props.maxLengthEnabled);
    entry_.setPasswordEnabled(props.passwordEnabled);
    entry_.setPasswordChar(props.passwordChar);
    entry_.setText(props.text);
    // Sees every touch first without claiming it, to notice taps outside the field.
    outsideListener_ = TouchListener::create();
    outsideListener_->onTouchBegan = [this](Touch& touch) {
        if (attached_ && !acceptsTouchAt(touch.location)) {
            // The detach handler may drop the last outside reference to the field; this one keeps
            // it alive until detachWithIme returns.
            RefPtr<TextField> keep(this);
            detachWithIme();
        }
        return false;
    };
    refresh();
    return true;
}

// The listener's lambda captures a bare this pointer, so it has to leave the dispatcher before the
// field is gone. The text receiver is cleared only if it is still this field, and no detach event
// is reported.
TextField::~TextField() {
    InputDispatcher& input = Director::shared().input();
    if (input.textReceiver() == this) input.setTextReceiver(nullptr);
    input.removeListener(outsideListener_.get());
}

void TextField::onEnter() {
    TextLabel::onEnter();
    InputDispatcher& input = Director::shared().input();
    // Removing first keeps a repeated enter from registering the listener twice.
    input.removeListener(outsideListener_.get());
    input.addTouchListener(outsideListener_, -1000);
}

void TextField::onExit() {
    // Detaching comes first, so the event handler runs before the base class handles the exit.
    detachWithIme();
    Director::shared().input().removeListener(outsideListener_.get());
    TextLabel::onExit();
}

void TextField::setString(std::string_view text) {
    entry_.setText(text);
    refresh();
}

void TextField::setPlaceholder(std::string_view text) {
    placeholder_ = std::string(text);
    refresh();
}

void TextField::setPasswordEnabled(bool enabled) {
    entry_.setPasswordEnabled(enabled);
    refresh();
}

void TextField::setPasswordStyleText(std::string glyph) {
    // An empty glyph would make a password display as nothing, and refresh() would then show the
    // placeholder over real text.
    if (glyph.empty()) return;
    entry_.setPasswordChar(std::move(glyph));
    refresh();
}

// The placeholder depends on the displayed text, composition included, so it disappears as soon as
// composing starts. The base setString is named explicitly: the field's own version stores into
// entry_ and calls refresh() again, which would recurse without end.
void TextField::refresh() {
    const std::string shown = entry_.displayText();
    const bool placeholder = shown.empty();
    setTextColor(placeholder ? placeholderColor_ : textColor_);
    TextLabel::setString(placeholder ? placeholder_ : shown);
}

void TextField::report(TextFieldEvent event) {
    // Calling a copy lets the handler replace or clear eventCallback_ while it is running.
    if (auto callback = eventCallback_) callback(this, event);
}

bool TextField::touchBegan(Touch& touch) {
    if (!TextLabel::touchBegan(touch)) return false;
    attachWithIme();
    return true;
}

void TextField::attachWithIme() {
    if (attached_) return;
    // Set before the event goes out, so a handler that calls attachWithIme again returns at once.
    attached_ = true;
    Director::shared().input().setTextReceiver(this);
    report(TextFieldEvent::AttachWithIme);
}

// attached_ is cleared before the event, so a nested call does nothing. A receiver that has since
// taken over is left in place, and unfinished composition is discarded rather than added to the
// text.
void TextField::detachWithIme() {
    if (!attached_) return;
    attached_ = false;
    InputDispatcher& input = Director::shared().input();
    if (input.textReceiver() == this) input.setTextReceiver(nullptr);
    entry_.setComposition("");
    refresh();
    report(TextFieldEvent::DetachWithIme);
}

// Typing "ab\ncd" stores "ab", reports InsertText and then DetachWithIme; a lone line break
// reports only the detach. The composition is dropped even when none of the typed text fits. If
// the InsertText handler detaches the field itself, the final detach has no effect.
void TextField::insertText(std::string_view utf8) {
    if (!attached_) return;
    const bool endsLine = utf8.find_first_of("\r\n") != std::string_view::npos;
    entry_.setComposition("");
    const bool changed = entry_.insert(utf8);
    refresh();
    if (changed) report(TextFieldEvent::InsertText);
    if (endsLine) detachWithIme();
}

void TextField::deleteBackward() {
    if (!attached_) return;
    if (!entry_.deleteBackward()) return;
    refresh();
    report(TextFieldEvent::DeleteBackward);
}

// Composing text is not measured against the byte budget and reports no event.
void TextField::setComposition(std::string_view utf8) {
    if (!attached_) return;
    entry_.setComposition(utf8);
    refresh();
}

}  // namespace engine
