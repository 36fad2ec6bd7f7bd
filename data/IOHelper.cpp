/*
 * Reads and writes the single fields of a record with a byte order fixed by shifts, so the bytes
 * do not depend on the machine. Fields carry no tags, so a reader has to ask for them in the order
 * they were appended. The string reader builds on the integer reader and checks the stored length
 * against the file before allocating.
 */
#include "data/IOHelper.h"

#include <algorithm>
#include <array>

namespace {

// Each byte is widened before its shift, so the top one cannot overflow a signed int. The bytes 01
// 02 00 00 give 1 + 2 · 256 = 513.
uint32_t littleEndian32(const std::array<unsigned char, 4>& bytes) {
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

// The complete flag tells a stored zero from a field that was cut short, as both return 0.
uint32_t readLittleEndian32(FILE* file, bool* complete) {
    std::array<unsigned char, 4> bytes{};
    *complete = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return *complete ? littleEndian32(bytes) : 0;
}

// Bytes between the position and the end; 0 when the stream cannot tell.
uint64_t bytesLeft(FILE* file) {
    const long position = std::ftell(file);
    if (position < 0 || std::fseek(file, 0, SEEK_END) != 0) return 0;
    const long end = std::ftell(file);
    // Puts the stream back where it was, so the caller's next read continues at the string's
    // bytes.
    std::fseek(file, position, SEEK_SET);
    return end > position ? static_cast<uint64_t>(end - position) : 0;
}

}  // namespace

int32_t IOHelper::readInt32(FILE* file) {
    bool complete = false;
    return static_cast<int32_t>(readLittleEndian32(file, &complete));
}

int32_t IOHelper::readInt32(std::string_view bytes) {
    if (bytes.size() < 4) return 0;
    std::array<unsigned char, 4> word{};
    std::copy_n(bytes.begin(), word.size(), word.begin());
    return static_cast<int32_t>(littleEndian32(word));
}

bool IOHelper::readBool(FILE* file) {
    const int byte = std::fgetc(file);
    // EOF is itself non-zero, so without its own test a missing byte would read as true.
    return byte != EOF && byte != 0;
}

std::string IOHelper::readUTF8String(FILE* file) {
    bool complete = false;
    const uint32_t length = readLittleEndian32(file, &complete);
    if (!complete || length == 0) return {};
    if (length > bytesLeft(file)) {
        std::fseek(file, 0, SEEK_END);
        return {};
    }
    std::string text(length, '\0');
    if (std::fread(text.data(), 1, text.size(), file) != text.size()) return {};
    // Cutting happens after all the bytes are consumed, so the next field still starts in the
    // right place. With no zero byte, find returns the end and the text stays whole.
    text.resize(static_cast<size_t>(std::find(text.begin(), text.end(), '\0') - text.begin()));
    return text;
}

void IOHelper::appendInt32(std::string& out, int32_t value) {
    // Shifting the unsigned form keeps negative values well defined: −1 becomes four FF bytes.
    const auto bits = static_cast<uint32_t>(value);
    const char bytes[4] = {static_cast<char>(bits & 0xFF), static_cast<char>((bits >> 8) & 0xFF),
                           static_cast<char>((bits >> 16) & 0xFF), static_cast<char>(bits >> 24)};
    out.append(bytes, sizeof bytes);
}

void IOHelper::appendBool(std::string& out, bool value) {
    out.push_back(value ? 1 : 0);
}

void IOHelper::appendUTF8String(std::string& out, std::string_view text) {
    appendInt32(out, static_cast<int32_t>(static_cast<uint32_t>(text.size())));
    out.append(text);
}
