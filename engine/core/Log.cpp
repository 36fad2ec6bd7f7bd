/*
 * Formats log lines and sends them to a replaceable sink, or to stderr when none is set. The
 * printf-style calls build the whole text first and hand it to logLine, which checks the level and
 * then calls the sink. One mutex guards the sink, while the minimum level is atomic and is read
 * without it.
 */
#include "engine/core/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {

std::mutex sinkMutex;
LogSink currentSink;
std::atomic<int> minimumLevel{static_cast<int>(LogLevel::Debug)};

char levelLetter(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return 'D';
        case LogLevel::Info:
            return 'I';
        case LogLevel::Warning:
            return 'W';
        case LogLevel::Error:
            return 'E';
    }
    return '?';
}

std::string formatArguments(const char* format, va_list args) {
    va_list measure;
    // Measuring uses up an argument list, so it runs on a copy and `args` stays fresh for the
    // second pass.
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    // Zero means empty text and a negative length a formatting error; both give an empty string.
    if (length <= 0) return {};
    std::string text(static_cast<size_t>(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

}  // namespace

LogSink setLogSink(LogSink sink) {
    std::lock_guard lock(sinkMutex);
    LogSink previous = std::move(currentSink);
    currentSink = std::move(sink);
    return previous;
}

void setMinimumLogLevel(LogLevel level) {
    minimumLevel = static_cast<int>(level);
}

LogLevel minimumLogLevel() {
    return static_cast<LogLevel>(minimumLevel.load());
}

void logLine(LogLevel level, std::string_view tag, std::string_view text) {
    if (static_cast<int>(level) < minimumLevel) return;
    // Held during the sink call, so lines arrive one at a time; a sink must not log or replace the
    // sink itself.
    std::lock_guard lock(sinkMutex);
    if (currentSink) {
        currentSink(level, tag, text);
        return;
    }
    std::fprintf(stderr, "%c/%.*s: %.*s\n", levelLetter(level), static_cast<int>(tag.size()), tag.data(),
                 static_cast<int>(text.size()), text.data());
}

std::string formatString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formatArguments(format, args);
    va_end(args);
    return text;
}

void logFormat(LogLevel level, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = formatArguments(format, args);
    va_end(args);
    logLine(level, tag, text);
}

}  // namespace engine
