#pragma once
// The text a text field holds and how it changes as the player types: byte budget of whole
// UTF-8 characters, password display, IME composition. No nodes; TextField shows it.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

/// A text field's text and typing rules; whatever it holds stays within the budget when the limit is on.
class TextEntry {
public:
    /// Longest text in UTF-8 bytes while the limit is on; whole characters only.
    void setMaxLength(std::size_t bytes) { maxLength_ = bytes; }
    std::size_t maxLength() const { return maxLength_; }
    void setMaxLengthEnabled(bool enabled) { maxLengthEnabled_ = enabled; }
    bool isMaxLengthEnabled() const { return maxLengthEnabled_; }
    void setPasswordEnabled(bool enabled) { passwordEnabled_ = enabled; }
    bool isPasswordEnabled() const { return passwordEnabled_; }
    /// The character shown for each character of a password.
    void setPasswordChar(std::string glyph) { passwordChar_ = std::move(glyph); }

    /// Replaces the text, cut to the budget when the limit is on.
    void setText(std::string_view text);
    const std::string& text() const { return text_; }
    /// Appends typed text: the whole characters of it that fit the remaining budget, up to
    /// the first line break (a line break ends typing in a one-line field and is not kept).
    /// Returns whether the text changed.
    bool insert(std::string_view typed);
    /// Removes the last character; false when there is none.
    bool deleteBackward();
    /// Text being composed by an input method; shown after the text, not part of it.
    void setComposition(std::string_view composing) { composition_ = std::string(composing); }
    const std::string& composition() const { return composition_; }

    /// What the field shows: the text (one password character per character in password
    /// mode) followed by the composition. Empty when there is neither.
    std::string displayText() const;

private:
    std::string text_;
    std::string composition_;
    std::string passwordChar_ = "*";
    std::size_t maxLength_ = 0;
    bool maxLengthEnabled_ = false;
    bool passwordEnabled_ = false;
};

}  // namespace engine
