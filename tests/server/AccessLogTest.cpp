// The access log buffers its lines: they reach the file on its timer and all of them when the log
// closes, never one write per request.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <thread>

#include "fixtures/server/ServerHarness.h"
#include "server/AccessLog.h"

namespace lbtest {
namespace {

using namespace std::chrono_literals;

// A file that cannot be opened gives an empty list, which lets a caller poll for the first line. A
// last line without a line break is counted too.
std::vector<std::string> linesOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The number goes into the player field, so a line read back can be matched to the write that made
// it.
lbserver::AccessEntry entry(int n) {
    return {"GET", "/api/index/getUserRakInfo", 200, 1, "player-" + std::to_string(n), 0.5, {}};
}

TEST(AccessLog, ClosingWritesOutEveryBufferedLineWhole) {
    TempDir dir;
    const auto file = dir.path() / "access.log";
    constexpr int kEntries = 2000;  // several buffers' worth
    {
        // An interval of one hour keeps the timer out of this test, leaving full buffers and
        // closing as the ways to the file.
        auto log = lbserver::AccessLog::open(file.string(), 1h);
        ASSERT_TRUE(log);
        for (int i = 0; i < 3; ++i) log->write(entry(i));
        EXPECT_EQ(std::filesystem::file_size(file), 0u) << "a request's line was written out at once";
        for (int i = 3; i < kEntries; ++i) log->write(entry(i));
    }
    // The log was destroyed at the end of the block above, so its last buffer has been written by
    // now.
    const std::vector<std::string> lines = linesOf(file);
    ASSERT_EQ(lines.size(), static_cast<size_t>(kEntries));
    for (int i = 0; i < kEntries; ++i) {
        rapidjson::Document line;
        line.Parse(lines[i].c_str());
        // A line cut or mixed at a buffer boundary would fail to parse here or carry the wrong
        // number below.
        ASSERT_TRUE(line.IsObject() && line.HasMember("player")) << lines[i];
        EXPECT_EQ(std::string(line["player"].GetString()), "player-" + std::to_string(i));
    }
}

TEST(AccessLog, ALineReachesTheFileWithinTheIntervalWhileTheLogStaysOpen) {
    TempDir dir;
    const auto file = dir.path() / "access.log";
    auto log = lbserver::AccessLog::open(file.string(), 50ms);
    ASSERT_TRUE(log);
    log->write(entry(7));
    // The ten seconds are only an upper bound for a slow machine; the loop ends as soon as a line
    // is seen.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (linesOf(file).empty() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
    // The log is still open here, so the line cannot have come from closing it.
    EXPECT_EQ(linesOf(file).size(), 1u);
}

}  // namespace
}  // namespace lbtest
