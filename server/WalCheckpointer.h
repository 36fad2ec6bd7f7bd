#pragma once
// Copies the write-ahead log back into the database on a thread of its own. Left to the writer,
// each checkpoint would run inside a commit and hold every writer back while it waits for the disk.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "server/SqliteConnection.h"

namespace lbserver::sqlite {

/// Runs `work` while no write transaction can start, and returns when it is done.
using WithWritersHeld = std::function<void(const std::function<void()>& work)>;

/// Runs a passive checkpoint (one that never waits for, nor blocks, readers and the writer) at a
/// fixed interval on its own connection, until destroyed. The log starts over from its beginning
/// only when a write begins with every frame copied back, which a steady stream of writes never
/// leaves time for; so once the log holds more than `restartBytes`, one more passive pass runs
/// with the writers held (it copies only what the last pass missed, a few commits), and the next
/// write starts the log over.
class WalCheckpointer {
public:
    WalCheckpointer(std::unique_ptr<Connection> connection, std::chrono::milliseconds interval,
                    size_t restartBytes, WithWritersHeld withWritersHeld);
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

private:
    void run();
    struct Pass {
        int frames = 0;  // in the log when the pass began
        int copied = 0;  // of them, in the database when it ended
    };
    /// A passive pass.
    Pass checkpoint();

    std::unique_ptr<Connection> connection_;
    std::chrono::milliseconds interval_;
    int restartFrames_;
    WithWritersHeld withWritersHeld_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace lbserver::sqlite
