#pragma once
// Field encoding of the record files: little-endian 32-bit integers, one-byte bools, and
// length-prefixed UTF-8 strings, with no padding.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

/// Static helpers. A field whose bytes are not all present in the file (the file ends before or
/// inside it) reads as 0, false or the empty string: a half-written value is nobody's value.
class IOHelper {
public:
    static int32_t readInt32(FILE* file);
    /// The first four bytes of a record already read (0 when there are fewer).
    static int32_t readInt32(std::string_view bytes);
    /// Any non-zero byte is true.
    static bool readBool(FILE* file);
    /// A 4-byte unsigned length L, then L bytes, kept up to the first zero byte. A length larger
    /// than the bytes left in the file consumes the rest and gives the empty string, so a hostile
    /// length never allocates more than the file holds.
    static std::string readUTF8String(FILE* file);

    static void appendInt32(std::string& out, int32_t value);
    static void appendBool(std::string& out, bool value);
    /// The byte length as 4 bytes, then the bytes without a terminator.
    static void appendUTF8String(std::string& out, std::string_view text);
};
