/*
 * Saves and restores the static uiData fields and the sound switches as two binary records. Each
 * layout is a template that visits its fields in file order; FieldReader runs it to load from an
 * open file, FieldWriter to build a byte string. Loading writes straight into uiData, so the
 * current values are first encoded as a snapshot that can be replayed if the disk fails. Saving
 * encodes the whole record in memory before the file is opened, then commits it in one step.
 */
#include "data/uiRms.h"

#include <sys/stat.h>

#include <cassert>
#include <cerrno>
#include <cstring>

#include "data/IOHelper.h"
#include "data/RecordStore.h"
#include "data/uiData.h"
#include "engine/core/Log.h"

namespace {

constexpr int kMusicReservedInts = 200;

// One description of each layout, walked by a reader and by a writer.
template <class Fields>
void engineRecordLayout(Fields& io) {
    // Inserting or moving a field shifts all that follow, and records already on disk would be
    // misread. A field added at the very end reads as 0 from an older, shorter file;
    // kEngineRecordSize must grow with it.
    io.int32(uiData::teachIndex);
    io.int32s(uiData::scoreTop);
    io.boolean(uiData::firstRate);
    io.int32(uiData::highScore);
    io.int32(uiData::curCoin);
    io.int32(uiData::curZuan);
    io.int32(uiData::winCount);
    io.int32(uiData::lastAllDays);
    io.boolean(uiData::isFirtFreeAwardGo);
    io.boolean(uiData::isFirtFreeAwardReset);
    io.int32(uiData::onLineReceivedCount);
    io.int32s(uiData::mapInfo);
    io.int32s(uiData::mapStar);
    // The two arrays alternate on disk: lock 0, rate 0, lock 1, rate 1. Two int32s calls would
    // give a record of the same size but a different meaning, which the size assert could not
    // notice.
    for (size_t k = 0; k < uiData::maoDifLockInfo.size(); ++k) {
        io.int32(uiData::maoDifLockInfo[k]);
        io.int32(uiData::mapDifRateInfo[k]);
    }
    io.int32s(uiData::curTaskCount);
    io.int32s(uiData::taskMarkType);
    io.int32s(uiData::taskBox);
    io.int32(uiData::curSkillPonts);
    io.int32s(uiData::skillLockInfo);
    io.int32s(uiData::gunLockInfo);
    io.int32s(uiData::curInClipNum);
    io.int32s(uiData::curBulletNum);
    io.int32s(uiData::knifeLockInfo);
    io.int32s(uiData::equipBoxInfo);
}

template <class Fields>
void musicRecordLayout(Fields& io, MusicSwitches& switches) {
    io.boolean(switches.music);
    io.boolean(switches.effects);
    // The gap has to keep its length, since playerID and the fields after it are found only by
    // their position.
    io.reserved(kMusicReservedInts);
    io.int32(uiData::playerID);
    io.boolean(uiData::ishasCommitPlayerName);
    io.text(uiData::PlayerName);
}

// Its members take references and overwrite the target at once, so a layout run changes uiData
// field by field.
struct FieldReader {
    FILE* file;
    void int32(int32_t& value) { value = IOHelper::readInt32(file); }
    void boolean(bool& value) { value = IOHelper::readBool(file); }
    void text(std::string& value) { value = IOHelper::readUTF8String(file); }
    void reserved(int count) {
        // The values are dropped; reading them only moves the file position past the gap.
        for (int i = 0; i < count; ++i) IOHelper::readInt32(file);
    }
    template <class Array>
    void int32s(Array& values) {
        for (auto& value : values) int32(value);
    }
};

// Offers the same member names as FieldReader, which is what lets one layout template serve both.
struct FieldWriter {
    std::string bytes;
    void int32(int32_t value) { IOHelper::appendInt32(bytes, value); }
    void boolean(bool value) { IOHelper::appendBool(bytes, value); }
    void text(const std::string& value) { IOHelper::appendUTF8String(bytes, value); }
    void reserved(int count) {
        for (int i = 0; i < count; ++i) int32(0);
    }
    template <class Array>
    void int32s(const Array& values) {
        for (int32_t value : values) int32(value);
    }
};

// A directory or device at the record's path opens but cannot be read as a record.
bool isRegularFile(FILE* file) {
    struct stat status {};
    // Asks about the open descriptor rather than the path, so the answer concerns the very file
    // that is read next.
    return ::fstat(::fileno(file), &status) == 0 && S_ISREG(status.st_mode);
}

RecordFile openForReading(const char* record) {
    RecordFile file = RecordStore::openRecordStore(record, RMS_Operator::Read);
    // An empty RecordFile makes such a path look like a missing file to the callers.
    if (file && !isRegularFile(file.get())) file = RecordFile();
    engine::logLine(engine::LogLevel::Info, "main", file ? "file isOK" : "file isNULL");
    return file;
}

// Reads the fields with `read`; on an I/O error (not a short file, which reads as zeros) the
// values the fields held before are put back from `previous`, so a failing disk changes nothing.
template <class Read>
bool readOrKeep(FILE* file, const std::string& previous, Read read) {
    read(file);
    // Reaching the end of the file does not set this flag, so a short record counts as a success.
    if (!std::ferror(file)) return true;
    engine::logFormat(engine::LogLevel::Error, "main", "record read failed: %s", std::strerror(errno));
    // fmemopen wants a writable buffer, hence the copy. The snapshot has the record's own format,
    // so the same `read` that overwrote the fields also puts them back.
    std::string copy = previous;
    if (FILE* saved = fmemopen(copy.data(), copy.size(), "rb")) {
        read(saved);
        std::fclose(saved);
    }
    return false;
}

void readEngineFields(FILE* file) {
    FieldReader reader{file};
    engineRecordLayout(reader);
}

MusicSwitches readMusicFields(FILE* file) {
    MusicSwitches switches;
    FieldReader reader{file};
    musicRecordLayout(reader, switches);
    return switches;
}

bool replaceRecord(const char* record, const std::string& bytes) {
    RecordFile file = RecordStore::openRecordStore(record, RMS_Operator::Write);
    if (!file) {
        engine::logLine(engine::LogLevel::Info, "main", "file isNULL");
        return false;
    }
    engine::logLine(engine::LogLevel::Info, "main", "file isOK");
    std::fwrite(bytes.data(), 1, bytes.size(), file.get());
    // Any write error surfaces in commit, which then leaves the old record in place.
    return file.commit();
}

}  // namespace

bool uiRms::readRMSFrom(FILE* file) {
    // The snapshot is encoded while the arguments are evaluated, before the first field is read,
    // so it holds the old values.
    return readOrKeep(file, encodeRMS(), readEngineFields);
}

std::optional<MusicSwitches> uiRms::readMusicRMSFrom(FILE* file) {
    MusicSwitches switches;
    // The snapshot matters only for the identity fields in uiData. Its default switches are read
    // back into the local variable after a failure, but then nothing is returned.
    const bool read =
        readOrKeep(file, encodeMusicRMS({}), [&switches](FILE* from) { switches = readMusicFields(from); });
    if (!read) return std::nullopt;
    return switches;
}

std::string uiRms::encodeRMS() {
    FieldWriter writer;
    engineRecordLayout(writer);
    assert(writer.bytes.size() == kEngineRecordSize);
    // The string is a member of a local object, which a plain return would copy, so the move is
    // spelled out.
    return std::move(writer.bytes);
}

std::string uiRms::encodeMusicRMS(const MusicSwitches& switches) {
    FieldWriter writer;
    // The layout takes a non-const reference because the reader needs one, so the writer works on
    // a copy.
    MusicSwitches copy = switches;
    musicRecordLayout(writer, copy);
    // The name adds its length in bytes, not characters: a four-letter ASCII name gives 811 + 4 =
    // 815.
    assert(writer.bytes.size() == kMusicRecordFixedSize + uiData::PlayerName.size());
    return std::move(writer.bytes);
}

bool uiRms::readRMS() {
    const RecordFile file = openForReading(kEngineRecord);
    return file && readRMSFrom(file.get());
}

bool uiRms::writeRMS() {
    return replaceRecord(kEngineRecord, encodeRMS());
}

std::optional<MusicSwitches> uiRms::readMusicRMS() {
    const RecordFile file = openForReading(kMusicRecord);
    if (!file) {
        uiData::isHaveOnLineRMS = false;
        return std::nullopt;
    }
    return readMusicRMSFrom(file.get());
}

bool uiRms::writeMusicRMS(const MusicSwitches& switches) {
    return replaceRecord(kMusicRecord, encodeMusicRMS(switches));
}
