#pragma once
// Keeps a second server process off a database: two writers with their own in-memory ranks would
// each serve ranks the other never saw.

#include <memory>
#include <string>

namespace lbserver {

/// An exclusive lock on "<database>.lock", held while the object lives and dropped by the kernel
/// when the process ends, however it ends.
class ProcessLock {
public:
    /// Empty, with the reason in `error`, when another process holds the lock or the file cannot
    /// be made.
    static std::unique_ptr<ProcessLock> acquire(const std::string& databasePath, std::string& error);
    ~ProcessLock();
    ProcessLock(const ProcessLock&) = delete;
    ProcessLock& operator=(const ProcessLock&) = delete;

private:
    explicit ProcessLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace lbserver
