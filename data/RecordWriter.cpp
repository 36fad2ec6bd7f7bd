/*
 * Callers leave a request in the single slot `waiting_` under `mutex_`; `run`, on the writer's own
 * thread, takes it out and does the file work with the mutex released. The number given at
 * hand-over lets `flush` tell when its request, or a newer one that replaced it, is done.
 */
#include "data/RecordWriter.h"

#include <utility>

#include "data/RecordStore.h"

RecordWriter::RecordWriter(std::string recordName)
    : recordPath_(RecordStore::pathFor(recordName)), thread_([this] { run(); }) {}

RecordWriter::~RecordWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void RecordWriter::replace(std::string bytes) {
    handOver(std::move(bytes));
}

void RecordWriter::remove() {
    handOver(std::nullopt);
}

bool RecordWriter::flush() {
    std::unique_lock lock(mutex_);
    // The target is fixed on entry, so requests handed over during the wait do not prolong it.
    const uint64_t last = handedOver_;
    ++flushing_;
    wake_.notify_one();
    carriedOut_.wait(lock, [&] { return finished_ >= last; });
    --flushing_;
    return lastSucceeded_;
}

void RecordWriter::handOver(std::optional<std::string> bytes) {
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        // Overwrites a request not yet taken: if 2 still waits when 3 arrives, 2 is dropped, and
        // finishing 3 also releases a flush waiting for 2.
        waiting_ = Request{std::move(bytes), ++handedOver_};
        wake = !resting_;
    }
    // A resting thread takes the newest request when its rest is over.
    if (wake) wake_.notify_one();
}

void RecordWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return waiting_ || stopping_; });
        // Stopping alone does not end the loop; a waiting request is carried out first.
        if (!waiting_) return;
        const Request request = std::move(*waiting_);
        waiting_.reset();
        lock.unlock();
        const bool succeeded = request.bytes ? RecordStore::replaceFile(recordPath_, *request.bytes)
                                             : RecordStore::removeFile(recordPath_);
        lock.lock();
        // The requests dropped for this one count as carried out with it.
        finished_ = request.number;
        lastSucceeded_ = succeeded;
        carriedOut_.notify_all();
        resting_ = true;
        wake_.wait_for(lock, kRest, [&] { return stopping_ || flushing_ > 0; });
        resting_ = false;
    }
}
