#pragma once
// UTF-8 helpers for text entry and text layout: whole characters only, lengths in bytes.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

/// Bytes of the character starting at `text[offset]`, as its first byte announces
/// (a stray continuation byte counts as one), clipped to what remains of the text.
std::size_t utf8CharLength(std::string_view text, std::size_t offset);

/// The number of characters in `text`.
std::size_t utf8CharCount(std::string_view text);

/// The longest prefix of whole characters whose byte length is at most `maxBytes`.
std::string_view utf8PrefixWithin(std::string_view text, std::size_t maxBytes);

/// `text` without its last character (empty stays empty).
std::string_view utf8DropLast(std::string_view text);

/// The code point of the character starting at `text[offset]`; U+FFFD for a broken or
/// overlong sequence and for a stray continuation byte. 0 past the end.
char32_t utf8CodePoint(std::string_view text, std::size_t offset);

}  // namespace engine
