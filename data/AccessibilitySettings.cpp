/*
 * Turns the two settings into a six-byte record and back again. Saving encodes first and then
 * writes through a handle whose commit puts the new record in place; loading reads the file and
 * passes every byte through the same strict decoding, so a damaged record gives defaults rather
 * than half-read settings.
 */
#include "data/AccessibilitySettings.h"

#include <cstdio>

#include "data/IOHelper.h"
#include "data/RecordStore.h"
#include "engine/core/Log.h"

namespace {

constexpr int32_t kVersion = 1;
constexpr std::size_t kRecordSize = 4 + 2;

// Stricter than IOHelper::readBool, which takes any non-zero byte as true: here a 2 marks the
// record as damaged.
std::optional<bool> settingByte(char byte) {
    if (byte == 0) return false;
    if (byte == 1) return true;
    return std::nullopt;
}

}  // namespace

std::string AccessibilitySettings::encode() const {
    std::string out;
    IOHelper::appendInt32(out, kVersion);
    IOHelper::appendBool(out, colourSymbols);
    IOHelper::appendBool(out, reducedMotion);
    return out;
}

std::optional<AccessibilitySettings> AccessibilitySettings::decode(std::string_view bytes) {
    // Must come first, because bytes 4 and 5 are indexed below without a further check.
    if (bytes.size() != kRecordSize) return std::nullopt;
    if (IOHelper::readInt32(bytes) != kVersion) return std::nullopt;
    const std::optional<bool> symbols = settingByte(bytes[4]);
    const std::optional<bool> motion = settingByte(bytes[5]);
    if (!symbols || !motion) return std::nullopt;
    return AccessibilitySettings{.colourSymbols = *symbols, .reducedMotion = *motion};
}

AccessibilitySettings AccessibilitySettings::load() {
    RecordFile file = RecordStore::openRecordStore(kRecord, RMS_Operator::Read);
    if (!file) return {};
    // One byte more than a record holds, so a longer file is noticed as damaged.
    char bytes[kRecordSize + 1];
    const std::size_t got = std::fread(bytes, 1, sizeof bytes, file.get());
    const std::optional<AccessibilitySettings> read = decode(std::string_view(bytes, got));
    if (!read) {
        engine::logFormat(engine::LogLevel::Warning, "main", "accessibility settings damaged, defaults used");
        return {};
    }
    return *read;
}

bool AccessibilitySettings::save() const {
    RecordFile file = RecordStore::openRecordStore(kRecord, RMS_Operator::Write);
    const std::string bytes = encode();
    // The order matters: a short write skips the commit, and the handle's destructor then removes
    // the temporary file, leaving the earlier record in place.
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() || !file.commit()) {
        engine::logFormat(engine::LogLevel::Error, "main", "accessibility settings not saved");
        return false;
    }
    return true;
}
