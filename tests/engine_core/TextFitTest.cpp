#include <gtest/gtest.h>

#include <string>

#include "engine/core/TextFit.h"
#include "engine/core/Utf8.h"

namespace engine::testing {
namespace {

// Every character ten units wide, whatever its bytes: cuts can be checked by counting.
float tenPerCharacter(std::string_view text) {
    return 10.0f * static_cast<float>(utf8CharCount(text));
}

TEST(TextFit, CutsAtWholeCharactersWithAnEllipsis) {
    struct Case {
        std::string text;
        float width;
        std::string expected;
    };
    const Case cases[] = {
        {"abc", 30, "abc"},                       // fits as it is
        {"abcdef", 40, "abc\u2026"},              // three characters and the ellipsis
        {"ab  cdef", 50, "ab\u2026"},             // spaces before the cut are dropped
        {"日本語テキスト", 35, "日本\u2026"},     // three-byte characters never split
        {"😀😀😀😀", 25, "😀\u2026"},             // four-byte characters never split
        {"Zoë★Ωλ漢字", 60, "Zoë★Ω\u2026"},        // mixed scripts
        {"abc", 10, "\u2026"},                    // only the ellipsis has room
        {"abc", 5, ""},                           // not even that
        {"", 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ellipsizeToWidth(c.text, c.width, tenPerCharacter), c.expected) << c.text;
}

TEST(TextFit, CodePointsOfEveryLengthAndOfBrokenText) {
    struct Case {
        std::string text;
        char32_t expected;
    };
    const Case cases[] = {
        {"A", U'A'},         {"ë", 0xEB},          {"漢", 0x6F22},       {"😀", 0x1F600},
        {"\x80", 0xFFFD},    // stray continuation byte
        {"\xE6\xBC", 0xFFFD},  // cut short
        {"\xC0\xAF", 0xFFFD},  // overlong '/'
        {"\xED\xA0\x80", 0xFFFD},  // a UTF-16 surrogate
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8CodePoint(c.text, 0), c.expected) << c.text;
}

}  // namespace
}  // namespace engine::testing
