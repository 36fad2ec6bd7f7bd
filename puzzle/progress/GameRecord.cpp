/*
 * Keeps the game in progress on disk and brings it back. Saving encodes the game and passes the
 * bytes to the writer; loading goes past the writer, reads the file whole, has it decoded and
 * checked, and turns a refusal into one log line. A save still waiting in the writer is therefore
 * not sure to be seen by load until flush has returned true.
 */
#include "puzzle/progress/GameRecord.h"

#include <cerrno>
#include <string>

#include "data/RecordStore.h"
#include "engine/core/Log.h"

namespace progress {

namespace {

void logRefusal(const char* what, const std::string& why) {
    engine::logFormat(engine::LogLevel::Warning, "main", "saved game %s (%s); a new game starts", what,
                      why.c_str());
}

// The whole record, or nothing when it is missing; `readable` is false when it exists but
// cannot be read whole (an I/O error, not a file, or too large to be one of ours).
std::optional<std::string> readRecord(bool& readable) {
    readable = true;
    const RecordFile file = RecordStore::openRecordStore(GameRecord::kRecordName, RMS_Operator::Read);
    if (!file) {
        // A missing record is the ordinary case and stays silent; errno is read at once, before
        // another call can change it.
        readable = errno == ENOENT;
        return std::nullopt;
    }
    std::string bytes;
    char chunk[4096];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
        bytes.append(chunk, got);
        if (bytes.size() > static_cast<size_t>(GameRecord::kMaxBytes)) break;
    }
    // fread returns 0 at the end and on an error alike, so ferror decides whether the bytes are
    // complete.
    if (std::ferror(file.get()) || bytes.size() > static_cast<size_t>(GameRecord::kMaxBytes)) {
        readable = false;
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

GameRecord::GameRecord() : writer_(kRecordName) {}

void GameRecord::save(const SavedGame& game) {
    writer_.replace(encodeSavedGame(game));
}

void GameRecord::remove() {
    writer_.remove();
}

bool GameRecord::flush() {
    return writer_.flush();
}

std::optional<SavedGame> GameRecord::load(const ShapeCatalogue& catalogue) {
    bool readable = true;
    const std::optional<std::string> bytes = readRecord(readable);
    if (!bytes) {
        if (!readable) logRefusal("ignored", "the record cannot be read");
        return std::nullopt;
    }
    Decoded decoded = decodeSavedGame(*bytes, catalogue);
    // Test the game first: a successful decode also carries Refusal::Damaged, which means nothing
    // then.
    if (decoded.game) return decoded.game;
    switch (decoded.refusal) {
        case Refusal::OtherFormat:
        case Refusal::OtherCatalogue:
            logRefusal("dropped", decoded.problem);
            break;
        case Refusal::Damaged:
            logRefusal("ignored as damaged", decoded.problem);
            break;
    }
    // The refused file stays on disk until a later save or removal.
    return std::nullopt;
}

}  // namespace progress
