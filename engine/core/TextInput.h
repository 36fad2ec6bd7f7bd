#pragma once
// Typed text: the receiver (a focused text field) that the platform's text input feeds.

#include <string_view>

namespace engine {

/// Something that accepts typed text, such as a focused text field. The platform feeds it
/// from its text input (SDL text events, an on-screen keyboard, or a test).
class TextInputReceiver {
public:
    virtual ~TextInputReceiver() = default;
    /// Committed UTF-8 text.
    virtual void insertText(std::string_view utf8) = 0;
    /// Delete one character before the caret.
    virtual void deleteBackward() = 0;
    /// Text being composed by an input method (not committed yet); empty when it ends.
    virtual void setComposition(std::string_view utf8) { (void)utf8; }
};

}  // namespace engine
