#pragma once
// The structured access log: one JSON object per request and line. Players appear only by their
// opaque id; query strings, device ids and keys are never written.

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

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

/// Writes one JSON line per request to its destination.
class AccessLog {
public:
    /// "-" writes to standard output, "" discards, anything else appends to that file.
    /// Empty (with a log line) when the file cannot be opened.
    static std::unique_ptr<AccessLog> open(const std::string& destination);

    /// Thread-safe; each entry is flushed as it is written.
    void write(const AccessEntry& entry);

private:
    struct FileCloser {
        bool owned = true;
        void operator()(std::FILE* file) const {
            if (owned) std::fclose(file);
        }
    };
    AccessLog(std::FILE* file, bool owned) : file_(file, FileCloser{owned}) {}

    std::mutex mutex_;
    std::unique_ptr<std::FILE, FileCloser> file_;
};

}  // namespace lbserver
