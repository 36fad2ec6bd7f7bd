/*
 * Keeps each record in a file of its own and replaces it as a whole. A write handle points at a
 * temporary file beside the record; commit flushes, syncs and closes it, then renames it over the
 * record and syncs the directory. A handle dropped without a commit deletes its temporary file, so
 * the previous record survives. Read handles open the record itself and have no temporary path.
 */
#include "data/RecordStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

namespace {

// Reads errno, so call it straight after the failing step, before another call can change it.
void logFailure(const char* step, const std::string& path) {
    engine::logFormat(engine::LogLevel::Error, "main", "record %s: %s failed: %s", path.c_str(), step,
                      std::strerror(errno));
}

// The rename is only durable once the directory entry itself reaches the disk.
void syncDirectoryOf(const std::string& path) {
    // The slash is kept, so a file directly under the root gives "/" and not an empty name.
    const size_t slash = path.find_last_of('/');
    const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Best effort: by now the rename or removal has already taken effect, so a failure here is not
    // reported.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Staying in the record's own directory keeps both names on one file system, which rename needs.
std::string tempPathOf(const std::string& recordPath) {
    return recordPath + ".tmp";
}

}  // namespace

RecordFile::RecordFile(FILE* file, std::string recordPath, std::string tempPath)
    : file_(file), recordPath_(std::move(recordPath)), tempPath_(std::move(tempPath)) {}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
    if (this != &other) {
        // An uncommitted write held by this handle is abandoned before the other's is taken over.
        // The self-assignment test keeps a handle from discarding its own file.
        discard();
        file_ = std::move(other.file_);
        recordPath_ = std::move(other.recordPath_);
        tempPath_ = std::move(other.tempPath_);
    }
    return *this;
}

RecordFile::~RecordFile() {
    discard();
}

void RecordFile::discard() {
    // After a commit the handle is empty, so the destructor stops here and touches neither path.
    if (!file_) return;
    file_.reset();
    if (!tempPath_.empty()) std::remove(tempPath_.c_str());
}

bool RecordFile::commit() {
    assert(!tempPath_.empty() && "commit is for write handles");
    if (!file_) return false;
    // Releasing takes the stream away from the handle, so this function must close it on every
    // path and the destructor will not close it again.
    FILE* file = file_.release();
    bool ok = true;
    // The flush hands buffered bytes to the system and the sync below takes them to the disk.
    // Testing ferror also catches an earlier fwrite whose result the caller ignored.
    if (std::fflush(file) != 0 || std::ferror(file)) {
        logFailure("write", tempPath_);
        ok = false;
    } else if (::fsync(::fileno(file)) != 0) {
        logFailure("sync", tempPath_);
        ok = false;
    }
    // The close runs even after a failure; testing ok second means only the first failure is
    // logged.
    if (std::fclose(file) != 0 && ok) {
        logFailure("close", tempPath_);
        ok = false;
    }
    // Reached only with the data synced and closed. Rename swaps the file in one step, so a reader
    // finds either the old record or the new one, and renaming before the sync could leave an
    // incomplete record after a power cut.
    if (ok && std::rename(tempPath_.c_str(), recordPath_.c_str()) != 0) {
        logFailure("rename", tempPath_);
        ok = false;
    }
    if (!ok) {
        std::remove(tempPath_.c_str());
        return false;
    }
    syncDirectoryOf(recordPath_);
    return true;
}

std::string RecordStore::pathFor(std::string_view recordName) {
    // A slash would make the path lead into another directory.
    assert(recordName.find('/') == std::string_view::npos && "record names are plain names");
    const std::string name(recordName);
    return engine::FileUtils::shared().writablePath() + engine::formatString("%s_db", name.c_str());
}

std::string RecordStore::tempPathFor(std::string_view recordName) {
    return tempPathOf(pathFor(recordName));
}

RecordFile RecordStore::openRecordStore(std::string_view recordName, RMS_Operator mode) {
    std::string path = pathFor(recordName);
    if (mode == RMS_Operator::Read) {
        FILE* file = std::fopen(path.c_str(), "rb");
        // A missing record is an ordinary case, so it gives an empty handle without a log line.
        if (!file) return {};
        return RecordFile(file, std::move(path), {});
    }
    return openReplacement(std::move(path));
}

RecordFile RecordStore::openReplacement(std::string recordPath) {
    std::string tempPath = tempPathOf(recordPath);
    // Truncates whatever an interrupted write left under this name; the record itself is not
    // opened.
    FILE* file = std::fopen(tempPath.c_str(), "wb");
    if (!file) return {};
    return RecordFile(file, std::move(recordPath), std::move(tempPath));
}

bool RecordStore::replaceFile(const std::string& recordPath, std::string_view bytes) {
    RecordFile file = openReplacement(recordPath);
    // Opening for writing creates the file, so ENOENT points to a missing directory. Other errors
    // would not be cured by making one and go straight to the log.
    if (!file && errno == ENOENT) {
        // The writable directory is made when its path is found; one removed since is made
        // again, as finding the path would have done.
        std::error_code error;
        // The error is not examined: if the directory cannot be made, the second open fails and is
        // reported below.
        std::filesystem::create_directories(std::filesystem::path(recordPath).parent_path(), error);
        file = openReplacement(recordPath);
    }
    if (!file) {
        logFailure("open", tempPathOf(recordPath));
        return false;
    }
    std::fwrite(bytes.data(), 1, bytes.size(), file.get());
    // A write error surfaces in commit, which then leaves the record as it was.
    return file.commit();
}

bool RecordStore::removeRecord(std::string_view recordName) {
    return removeFile(pathFor(recordName));
}

bool RecordStore::removeFile(const std::string& recordPath) {
    if (std::remove(recordPath.c_str()) != 0) {
        // A record that is already gone counts as removed, so calling this twice succeeds both
        // times.
        if (errno == ENOENT) return true;
        logFailure("remove", recordPath);
        return false;
    }
    // Without the sync a power cut could bring back a record the game has finished with.
    syncDirectoryOf(recordPath);
    return true;
}

bool RecordStore::isExis(std::string_view recordName) {
    // Tests by opening, so a file that exists but cannot be read counts as absent. The temporary
    // handle closes at once.
    return static_cast<bool>(openRecordStore(recordName, RMS_Operator::Read));
}
