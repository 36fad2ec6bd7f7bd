#include "server/WalCheckpointer.h"

#include <algorithm>

namespace lbserver::sqlite {

namespace {
constexpr std::chrono::milliseconds kBusyInterval{10};
}  // namespace

WalCheckpointer::WalCheckpointer(std::unique_ptr<Connection> connection, std::chrono::milliseconds interval,
                                 size_t restartBytes, WithWritersHeld withWritersHeld)
    : connection_(std::move(connection)),
      interval_(interval),
      withWritersHeld_(std::move(withWritersHeld)) {
    // A connection that has never read the database has not opened its log either, and a
    // checkpoint on it silently does nothing: one read opens it.
    connection_->queryInteger("PRAGMA user_version");
    const std::int64_t pageSize = connection_->queryInteger("PRAGMA page_size").value_or(4096);
    restartFrames_ = static_cast<int>(std::max<std::int64_t>(1, static_cast<std::int64_t>(restartBytes) / pageSize));
    thread_ = std::thread([this] { run(); });
}

WalCheckpointer::~WalCheckpointer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

WalCheckpointer::Pass WalCheckpointer::checkpoint() {
    Pass pass;
    // A busy result only means a reader or the writer was in the way; the next round catches up.
    sqlite3_wal_checkpoint_v2(connection_->db.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &pass.frames, &pass.copied);
    return pass;
}

void WalCheckpointer::run() {
    std::unique_lock lock(mutex_);
    auto wait = interval_;
    while (!wake_.wait_for(lock, wait, [this] { return stopping_; })) {
        lock.unlock();
        const Pass pass = checkpoint();
        if (pass.frames > restartFrames_) withWritersHeld_([this] { checkpoint(); });
        // A busy log is copied back again soon, so that it stays near its bound.
        wait = pass.frames > restartFrames_ / 2 ? kBusyInterval : interval_;
        lock.lock();
    }
}

}  // namespace lbserver::sqlite
