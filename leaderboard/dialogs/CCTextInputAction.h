#pragma once
// What the nickname field adds to the engine's text field: a blinking "|" caret while the
// keyboard is closed, a budget counted in bytes of whole UTF-8 characters, and one shared copy
// of the current text. Its state is class-wide, shared by every dialog that uses it.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/TextLabel.h"

class CCTextInputAction {
public:
    /// The field's text as last set through `setString`, after the budget.
    static std::string m_pInputText;
    /// True while the player types (keyboard attached, or a character just inserted or deleted).
    static bool isInsertIME;
    /// Caret phase: the next toggle draws the caret when true.
    static bool m_blick;
    /// Seconds gathered since the last caret toggle.
    static float timeIntervalBlick;
    /// How long the caret stays shown, and hidden.
    static constexpr float kBlinkPhase = 0.6f;
    static constexpr std::string_view kCaret = "|";

    /// Drives `field` (kept alive while this object lives).
    explicit CCTextInputAction(engine::TextField* field);

    /// Cuts the text to the field's byte budget, stores it in `m_pInputText` and redraws the
    /// field: password display, the text alone while typing, else the text and the caret.
    void setString(std::string_view text);
    /// `m_pInputText`.
    static const std::string& getString() { return m_pInputText; }
    /// The field's own text as typed on the keyboard.
    std::string getInsertString() const;
    /// The caret step, every frame: toggles the caret each 0.6 s while the keyboard is closed
    /// and the text is not empty.
    void blick(float dt);

    /// Appends to `out` each character of the longest start of `text` whose cost, counted from
    /// each first byte (0xFC.. 6, 0xF8.. 5, 0xF0.. 4, 0xE0.. 3, 0xC0.. 2, else 1), stays within
    /// `budget` bytes; a character cut off by the end of the text keeps the bytes that remain but
    /// costs its full count. Returns the length of `out`.
    static std::size_t utf8_to_charset(std::string_view text, std::vector<std::string>& out,
                                       std::size_t budget);
    /// The accepted characters of `utf8_to_charset`, joined.
    static std::string cutToBudget(std::string_view text, std::size_t budget);

    /// Test-only: the class-wide values back to their start values.
    static void resetForTests();

private:
    void show(bool withCaret);

    engine::RefPtr<engine::TextField> field_;
};
