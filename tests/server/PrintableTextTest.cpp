// The text rule for names and countries: valid UTF-8 without control characters.

#include <gtest/gtest.h>

#include "server/RequestRules.h"

namespace lbserver {
namespace {

// Several cases sit on both sides of a limit: F4 8F BF BF is U+10FFFF and accepted, F4 90 80 80
// lies just beyond and is refused. Likewise C2 85 is a control character, while C2 A0 is accepted.
TEST(PrintableText, AcceptsValidUtf8AndRefusesEverythingElse) {
    struct Case {
        const char* what;
        // A std::string can hold the NUL case, whose length of 3 is given explicitly; a plain C
        // string would end after the "a".
        std::string text;
        bool printable;
    };
    const Case cases[] = {
        {"empty", "", true},
        {"ASCII with punctuation", "Tom & \"Jerry\" \\ 100%", true},
        {"two-byte", "Zo\xC3\xAB", true},
        {"three-byte", "\xE6\x9D\x8E", true},
        {"four-byte", "\xF0\x9F\x98\x80", true},
        {"highest code point", "\xF4\x8F\xBF\xBF", true},
        {"NUL", std::string("a\0b", 3), false},
        {"tab", "a\tb", false},
        {"DEL", "a\x7F", false},
        {"C1 control U+0085", "\xC2\x85", false},
        {"first non-control after C1", "\xC2\xA0", true},
        {"stray continuation byte", "\x80", false},
        {"cut two-byte", "\xC3", false},
        {"cut four-byte", "\xF0\x9F\x98", false},
        {"overlong slash", "\xC0\xAF", false},
        {"overlong three-byte", "\xE0\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
        {"bad continuation", "\xE6\x41\x8E", false},
    };
    // The label is printed on failure because the raw bytes may be unreadable.
    for (const Case& c : cases) EXPECT_EQ(isPrintableUtf8(c.text), c.printable) << c.what;
}

}  // namespace
}  // namespace lbserver
