#pragma once
// The structured access log: one JSON object per request and line. Players appear only by their
// opaque id; query strings, device ids and keys are never written.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace lbserver {

/// What one request did.
struct AccessEntry {
    std::string method;
    std::string endpoint;  // path without the query
    int http = 0;          // HTTP status code
    int status = 0;        // "status" of the reply body
    std::string player;    // opaque id, empty when the request named no one
    double milliseconds = 0;
    std::string refusal;  // why the request was refused, empty on success
};

/// Writes one JSON line per request to its destination. Lines are buffered and written out every
/// `flushInterval` and when the log is destroyed, so a flood of requests does not cost a write per
/// request; a process killed outright loses at most the last interval's lines.
class AccessLog {
public:
    static constexpr std::chrono::milliseconds kFlushInterval{1000};

    /// "-" writes to standard output, "" discards, anything else appends to that file.
    /// Empty (with a log line) when the file cannot be opened.
    static std::unique_ptr<AccessLog> open(const std::string& destination,
                                           std::chrono::milliseconds flushInterval = kFlushInterval);
    /// Writes out what is buffered.
    ~AccessLog();
    AccessLog(const AccessLog&) = delete;
    AccessLog& operator=(const AccessLog&) = delete;

    /// Thread-safe.
    void write(const AccessEntry& entry);

private:
    struct FileCloser {
        bool owned = true;
        void operator()(std::FILE* file) const {
            if (owned) std::fclose(file);
        }
    };
    AccessLog(std::FILE* file, bool owned, std::chrono::milliseconds flushInterval);
    void flushPeriodically(std::chrono::milliseconds interval);

    std::mutex mutex_;
    std::condition_variable closing_;
    bool closed_ = false;
    bool unwritten_ = false;  // lines are buffered that the destination has not seen
    std::unique_ptr<std::FILE, FileCloser> file_;
    std::thread flusher_;  // last: it uses everything above
};

}  // namespace lbserver
