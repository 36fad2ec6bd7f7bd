/*
 * Steps through UTF-8 text by whole characters, treating broken bytes as short characters of their
 * own so that a scan keeps moving. utf8CharLength sets the boundaries, and counting, prefix
 * cutting, dropping the last character and decoding all rely on it. Its result is at least 1 for
 * an offset inside the text, which is what lets their loops end.
 */
#include "engine/core/Utf8.h"

namespace engine {
namespace {

std::size_t announcedLength(unsigned char first) {
    if (first >= 0xF0) return 4;
    if (first >= 0xE0) return 3;
    if (first >= 0xC0) return 2;
    return 1;
}

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

}  // namespace

std::size_t utf8CharLength(std::string_view text, std::size_t offset) {
    if (offset >= text.size()) return 0;
    const std::size_t announced = announcedLength(static_cast<unsigned char>(text[offset]));
    // A lead byte followed by too few continuation bytes covers only the ones it has, so a
    // broken sequence never swallows the next character.
    std::size_t length = 1;
    while (length < announced && offset + length < text.size() &&
           isContinuation(static_cast<unsigned char>(text[offset + length])))
        ++length;
    return length;
}

std::size_t utf8CharCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t offset = 0; offset < text.size(); offset += utf8CharLength(text, offset)) ++count;
    return count;
}

std::string_view utf8PrefixWithin(std::string_view text, std::size_t maxBytes) {
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t length = utf8CharLength(text, end);
        if (end + length > maxBytes) break;
        end += length;
    }
    return text.substr(0, end);
}

std::string_view utf8DropLast(std::string_view text) {
    if (text.empty()) return text;
    std::size_t start = text.size() - 1;
    // Step back over continuation bytes to the lead byte that owns them.
    while (start > 0 && isContinuation(static_cast<unsigned char>(text[start])) && text.size() - start < 4)
        --start;
    // The byte found must account for exactly the rest of the text, or only the final byte goes.
    // For "A" plus a stray 0x80, start reaches the A, whose length is 1 and not 2, so just the
    // stray byte is dropped.
    if (utf8CharLength(text, start) != text.size() - start) start = text.size() - 1;
    return text.substr(0, start);
}

char32_t utf8CodePoint(std::string_view text, std::size_t offset) {
    constexpr char32_t kReplacement = 0xFFFD;
    if (offset >= text.size()) return 0;
    const auto first = static_cast<unsigned char>(text[offset]);
    const std::size_t length = utf8CharLength(text, offset);
    if (first < 0x80) return first;
    if (isContinuation(first) || length != announcedLength(first)) return kReplacement;
    // The mask strips the length marker from the lead byte. For E2 82 AC the length is 3, the mask
    // 0x0F leaves 2, and the two continuation bytes extend it to 0x20AC.
    char32_t value = first & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i)
        value = (value << 6) | (static_cast<unsigned char>(text[offset + i]) & 0x3F);
    // Indexed by length: a value below its entry was spread over more bytes than it needs, as with
    // C0 80, which would decode to 0.
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return kReplacement;
    return value;
}

}  // namespace engine
