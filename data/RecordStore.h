#pragma once
// Named record files in the app's writable directory.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

/// How a record is opened: Read opens the record itself ("rb"); Write opens a fresh temporary
/// beside it ("wb") that replaces the record only on `RecordFile::commit`.
enum class RMS_Operator : int32_t { Read = 0, Write = 1 };

/// An open record file. A write handle never touches the record until `commit`: a reader sees
/// the old record or the new one, never a short one, even if the process dies mid-write.
class RecordFile {
public:
    RecordFile() = default;
    RecordFile(RecordFile&&) noexcept = default;
    RecordFile& operator=(RecordFile&&) noexcept;
    ~RecordFile();

    explicit operator bool() const { return file_ != nullptr; }
    /// The open C file, or null.
    FILE* get() const { return file_.get(); }

    /// Write handles only: flushes, syncs to disk, closes and renames the temporary over the
    /// record. False (record unchanged, temporary removed) when any step fails.
    bool commit();

private:
    friend class RecordStore;
    struct FileCloser {
        void operator()(FILE* file) const { std::fclose(file); }
    };

    RecordFile(FILE* file, std::string recordPath, std::string tempPath);
    void discard();

    std::unique_ptr<FILE, FileCloser> file_;
    std::string recordPath_;
    std::string tempPath_;  ///< empty for a read handle
};

/// Static helpers that map record names to files.
class RecordStore {
public:
    /// The writable directory followed by "<name>_db".
    static std::string pathFor(std::string_view recordName);

    /// Opens the record for reading or a temporary for replacing it; an empty handle on failure.
    static RecordFile openRecordStore(std::string_view recordName, RMS_Operator mode);

    /// True when the record's file can be opened for reading.
    static bool isExis(std::string_view recordName);

    /// The temporary a write goes to before it replaces the record.
    static std::string tempPathFor(std::string_view recordName);

    /// Deletes the record, durably (the directory is synced); true when it is gone, also
    /// when there was none.
    static bool removeRecord(std::string_view recordName);

    /// The operations on a record's file by its path (`pathFor`), for a thread that must not
    /// read the writable directory itself. Replaces the file with `bytes` (temporary, sync,
    /// rename), making its directory first when it has gone; false with one log line, the file
    /// unchanged, on failure.
    static bool replaceFile(const std::string& recordPath, std::string_view bytes);
    /// `removeRecord` by path.
    static bool removeFile(const std::string& recordPath);

private:
    static RecordFile openReplacement(std::string recordPath);
};
