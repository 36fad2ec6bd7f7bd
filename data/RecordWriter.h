#pragma once
// One record written from a thread of its own, so that the thread handing it over (the game's,
// which draws the frames) never waits for the disk.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

/// Replaces or removes one record (through `RecordStore`, so atomically and synced) on a thread
/// it starts and joins. The record's path is taken when the writer is made (in the writable
/// directory as it is set then); a directory that has gone since is made again by the write.
/// A hand-over returns at once. After carrying out a request the thread rests a few
/// milliseconds (`kRest`) unless a flush or the destructor waits; while it works or rests only
/// the newest request handed over since waits: the others are dropped, so an older state never
/// lands after a newer one, and a removal is never undone by a write handed over before it. A
/// hand-over to an idle thread is carried out at once. A failed request leaves the record as it
/// was and logs one line (`RecordStore`); the next one tries again. The destructor carries out
/// the waiting request, then joins.
class RecordWriter {
public:
    /// How long the thread rests after a request. Saves that come faster than that (a game
    /// played fast forward saves at every drop) are written that far apart, the newest of them,
    /// instead of each waking the thread, which then takes the processor from the game.
    static constexpr std::chrono::milliseconds kRest{5};

    explicit RecordWriter(std::string recordName);
    ~RecordWriter();
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    /// The record's next contents.
    void replace(std::string bytes);
    /// The record is to go.
    void remove();
    /// Waits until the last request handed over has been carried out (on disk, synced); false
    /// when it failed. True at once when there is nothing to wait for.
    bool flush();

private:
    struct Request {
        /// Nothing for a removal.
        std::optional<std::string> bytes;
        uint64_t number = 0;
    };

    void handOver(std::optional<std::string> bytes);
    void run();

    /// Resolved on the caller's thread, which the writable directory belongs to; once, since
    /// finding it makes sure the directory exists, a file-system call a save need not repeat.
    const std::string recordPath_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable carriedOut_;
    std::optional<Request> waiting_;
    uint64_t handedOver_ = 0;
    uint64_t finished_ = 0;
    bool lastSucceeded_ = true;
    bool stopping_ = false;
    /// The thread rests after a request: a hand-over then leaves it be.
    bool resting_ = false;
    /// Callers waiting in `flush`, which cut a rest short.
    int flushing_ = 0;
    std::thread thread_;  ///< last: it starts once everything above exists
};
