#pragma once
// Copies the write-ahead log back into the database on a thread of its own. Left to the writer,
// each checkpoint would run inside a commit and hold every writer back while it waits for the disk.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "server/SqliteConnection.h"

namespace lbserver::sqlite {

/// Runs a passive checkpoint (one that never waits for, nor blocks, readers and the writer) at a
/// fixed interval on its own connection, until destroyed.
class WalCheckpointer {
public:
    WalCheckpointer(std::unique_ptr<Connection> connection, std::chrono::milliseconds interval);
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

private:
    void run();

    std::unique_ptr<Connection> connection_;
    std::chrono::milliseconds interval_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace lbserver::sqlite
