#pragma once
// Tagged, levelled logging for the whole program. Thread-safe: workers may log too.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

/// Receives every log line; the default sink writes "L/tag: text" to stderr.
using LogSink = std::function<void(LogLevel level, std::string_view tag, std::string_view text)>;

/// Replaces the sink (an empty sink restores the default). Returns the previous one.
LogSink setLogSink(LogSink sink);

/// Lines below this level are dropped before they reach the sink. Default: Debug.
void setMinimumLogLevel(LogLevel level);
LogLevel minimumLogLevel();

/// Sends one line to the sink unless its level is below the minimum.
void logLine(LogLevel level, std::string_view tag, std::string_view text);

/// printf-style formatting into a std::string.
[[gnu::format(printf, 1, 2)]] std::string formatString(const char* format, ...);

/// printf-style logging.
[[gnu::format(printf, 3, 4)]] void logFormat(LogLevel level, const char* tag, const char* format, ...);

}  // namespace engine
