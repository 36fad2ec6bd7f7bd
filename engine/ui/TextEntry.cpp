/*
 * Edits the stored text at its end only, budgeting in bytes but cutting at whole UTF-8 characters,
 * and builds the shown string on demand.
 */
#include "engine/ui/TextEntry.h"

#include "engine/core/Utf8.h"

namespace engine {

void TextEntry::setText(std::string_view text) {
    text_ = std::string(maxLengthEnabled_ ? utf8PrefixWithin(text, maxLength_) : text);
}

bool TextEntry::insert(std::string_view typed) {
    typed = typed.substr(0, typed.find_first_of("\r\n"));
    if (maxLengthEnabled_) {
        // Text can already exceed a limit lowered later; room is then 0, where plain unsigned
        // subtraction would wrap to a huge value.
        const std::size_t room = text_.size() < maxLength_ ? maxLength_ - text_.size() : 0;
        typed = utf8PrefixWithin(typed, room);
    }
    if (typed.empty()) return false;
    text_ += typed;
    return true;
}

bool TextEntry::deleteBackward() {
    if (text_.empty()) return false;
    text_.resize(utf8DropLast(text_).size());
    return true;
}

std::string TextEntry::displayText() const {
    std::string shown;
    if (passwordEnabled_) {
        for (std::size_t i = utf8CharCount(text_); i > 0; --i) shown += passwordChar_;
    } else {
        shown = text_;
    }
    return shown + composition_;
}

}  // namespace engine
