/*
 * Keeps one class-wide copy of a text field's content, cut to a byte budget, and draws the
 * blinking caret after it. Text comes in through setString, which stores it and passes it to the
 * field; blick then redraws the label from that stored copy, not from the field. All state but the
 * field pointer is static, so a dialog that sets isInsertIME in its event handler also stops the
 * blinking here.
 */
#include "leaderboard/dialogs/CCTextInputAction.h"

#include <cassert>
#include <limits>

std::string CCTextInputAction::m_pInputText;
bool CCTextInputAction::isInsertIME = false;
bool CCTextInputAction::m_blick = false;
float CCTextInputAction::timeIntervalBlick = 0;

namespace {

std::size_t costOfFirstByte(unsigned char first) {
    if (first >= 0xFC) return 6;
    if (first >= 0xF8) return 5;
    if (first >= 0xF0) return 4;
    if (first >= 0xE0) return 3;
    if (first >= 0xC0) return 2;
    return 1;
}

}  // namespace

CCTextInputAction::CCTextInputAction(engine::TextField* field) : field_(field) {
    assert(field && "the dialog passes its text field");
}

std::size_t CCTextInputAction::utf8_to_charset(std::string_view text, std::vector<std::string>& out,
                                               std::size_t budget) {
    std::size_t spent = 0;
    std::size_t offset = 0;
    while (offset < text.size()) {
        const std::size_t cost = costOfFirstByte(static_cast<unsigned char>(text[offset]));
        // The subtraction cannot wrap, since spent never passes budget. With a budget of 5 and two
        // 3-byte characters, the first leaves 2, so the second is refused whole instead of being
        // split.
        if (cost > budget - spent) break;
        spent += cost;
        const std::size_t taken = std::min(cost, text.size() - offset);
        out.emplace_back(text.substr(offset, taken));
        offset += taken;
    }
    return out.size();
}

std::string CCTextInputAction::cutToBudget(std::string_view text, std::size_t budget) {
    std::vector<std::string> characters;
    utf8_to_charset(text, characters, budget);
    std::string cut;
    for (const std::string& character : characters) cut += character;
    return cut;
}

void CCTextInputAction::setString(std::string_view text) {
    // A field without its length switch on has no budget of its own; nothing is cut then.
    const std::size_t budget = field_->isMaxLengthEnabled() ? static_cast<std::size_t>(field_->maxLength())
                                                            : std::numeric_limits<std::size_t>::max();
    m_pInputText = cutToBudget(text, budget);
    field_->setString(m_pInputText);
    if (field_->isPasswordEnabled() || isInsertIME) return;
    show(true);
}

std::string CCTextInputAction::getInsertString() const {
    return field_->getString();
}

void CCTextInputAction::blick(float dt) {
    if (isInsertIME) return;
    timeIntervalBlick += dt;
    if (timeIntervalBlick < kBlinkPhase) return;
    timeIntervalBlick = 0;
    if (m_pInputText.empty()) return;
    // setString has already drawn the caret, so the start phase of false makes the first toggle
    // hide it and the second show it again. While typing, neither timer nor phase moves.
    show(m_blick);
    m_blick = !m_blick;
}

void CCTextInputAction::show(bool withCaret) {
    if (field_->isPasswordEnabled()) return;
    // Only the label shows the caret: the field's own text stays what was typed.
    field_->engine::TextLabel::setString(withCaret ? m_pInputText + std::string(kCaret) : m_pInputText);
}

void CCTextInputAction::resetForTests() {
    m_pInputText.clear();
    isInsertIME = false;
    m_blick = false;
    timeIntervalBlick = 0;
}
