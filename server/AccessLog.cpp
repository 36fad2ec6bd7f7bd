/*
 * Formats one JSON object per request and appends it to a stdio stream that a background thread
 * flushes at intervals. Request threads build their line without a lock and take the mutex just to
 * copy it into the stream's buffer and mark it unwritten. The flusher holds the same mutex while
 * it flushes, and the destructor stops it before the last flush. With no stream there is no
 * thread, and writing does nothing.
 */
#include "server/AccessLog.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>
#include <ctime>

#include "engine/core/Log.h"

namespace lbserver {
namespace {

// Room for a few hundred lines between two flushes.
constexpr size_t kBufferBytes = 64 * 1024;

std::string utcTimestamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // Seconds and milliseconds come from the same clock reading, so the fraction belongs to the
    // second it is printed with.
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 print as 2024-01.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return text;
}

}  // namespace

AccessLog::AccessLog(std::FILE* file, bool owned, std::chrono::milliseconds flushInterval)
    : file_(file, FileCloser{owned}) {
    if (file_) flusher_ = std::thread([this, flushInterval] { flushPeriodically(flushInterval); });
}

AccessLog::~AccessLog() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so the flusher cannot check the flag, miss the change and then sleep
        // through the notification.
        closed_ = true;
    }
    closing_.notify_one();
    if (flusher_.joinable()) flusher_.join();
    if (file_) std::fflush(file_.get());
}

void AccessLog::flushPeriodically(std::chrono::milliseconds interval) {
    std::unique_lock lock(mutex_);
    // wait_for yields false when the interval passes with the log still open, and true once
    // closed_ is set, which ends the thread.
    while (!closing_.wait_for(lock, interval, [this] { return closed_; })) {
        if (!unwritten_) continue;
        std::fflush(file_.get());
        unwritten_ = false;
    }
}

std::unique_ptr<AccessLog> AccessLog::open(const std::string& destination, std::chrono::milliseconds flushInterval) {
    if (destination.empty()) return std::unique_ptr<AccessLog>(new AccessLog(nullptr, false, flushInterval));
    if (destination == "-") return std::unique_ptr<AccessLog>(new AccessLog(stdout, false, flushInterval));
    std::FILE* file = std::fopen(destination.c_str(), "a");
    if (!file) {
        engine::logFormat(engine::LogLevel::Error, "server", "cannot open the access log %s",
                          destination.c_str());
        return nullptr;
    }
    // Must come before the first output to the stream.
    std::setvbuf(file, nullptr, _IOFBF, kBufferBytes);
    return std::unique_ptr<AccessLog>(new AccessLog(file, true, flushInterval));
}

void AccessLog::write(const AccessEntry& entry) {
    if (!file_) return;
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("time");
    writer.String(utcTimestamp().c_str());
    writer.Key("method");
    writer.String(entry.method.c_str());
    writer.Key("endpoint");
    // Passed with its length, so a zero byte in the path does not cut it short.
    writer.String(entry.endpoint.data(), static_cast<rapidjson::SizeType>(entry.endpoint.size()));
    writer.Key("http");
    writer.Int(entry.http);
    writer.Key("status");
    writer.Int(entry.status);
    if (!entry.player.empty()) {
        writer.Key("player");
        writer.String(entry.player.c_str());
    }
    writer.Key("ms");
    // Cuts to three decimals: 1.23456 becomes 1234 and is written as 1.234.
    writer.Double(static_cast<double>(static_cast<long long>(entry.milliseconds * 1000)) / 1000);
    if (!entry.refusal.empty()) {
        writer.Key("refusal");
        writer.String(entry.refusal.c_str());
    }
    writer.EndObject();
    std::lock_guard lock(mutex_);
    // Line and newline go out under one lock, so lines of different threads cannot mix.
    std::fputs(buffer.GetString(), file_.get());
    std::fputc('\n', file_.get());
    unwritten_ = true;
}

}  // namespace lbserver
