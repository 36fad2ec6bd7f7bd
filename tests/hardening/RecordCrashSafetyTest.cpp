// A child process saves both record files over and over (or hands a record to a writer thread)
// and is killed at a random moment; the parent then reads them. Every time, each file must be a
// whole record the child wrote and never older than the last save the child had finished.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "data/RecordWriter.h"
#include "data/uiData.h"
#include "data/uiRms.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "tests/data/RecordGenerations.h"

namespace {

using datatest::generationBytes;
using datatest::generationOf;

// Generation k of the saved state: the fields every reader can check against each other.
void setGeneration(int32_t k) {
    uiData::highScore = k;
    uiData::scoreTop.fill(k);
    uiData::curCoin = k;
    uiData::winCount = k;
    uiData::playerID = k;
    // The name's length changes with k, so the music record's size changes from save to save.
    uiData::PlayerName = std::string(static_cast<size_t>(k % 23), 'n') + std::to_string(k);
}

// The generation the files hold, or -1 when their fields disagree.
int32_t engineGeneration() {
    const int32_t k = uiData::highScore;
    for (const int32_t top : uiData::scoreTop)
        if (top != k) return -1;
    return uiData::curCoin == k && uiData::winCount == k ? k : -1;
}

int32_t musicGeneration() {
    const int32_t k = uiData::playerID;
    return uiData::PlayerName == std::string(static_cast<size_t>(k % 23), 'n') + std::to_string(k) ? k : -1;
}

// Saves generation `from`, tells the parent through `ready` that it has, then saves the
// following generations until killed.
[[noreturn]] void saveForever(int32_t from, int ready) {
    for (int32_t k = from;; ++k) {
        setGeneration(k);
        if (!uiRms::writeRMS() || !uiRms::writeMusicRMS({.music = k % 2 == 0, .effects = true})) _exit(3);
        const char done = 1;
        if (k == from && write(ready, &done, 1) != 1) _exit(4);
    }
}

// Forks a child that runs `save`: it writes a byte to the pipe it is given once its first save
// is finished, then saves until it is killed. The child is killed `delay` after that byte and
// reaped; false (with a failure) when it ended otherwise.
bool killedWhileSaving(const std::function<void(int ready)>& save, std::chrono::microseconds delay) {
    int ready[2];
    if (pipe(ready) != 0) {
        ADD_FAILURE() << "no pipe";
        return false;
    }
    const pid_t child = fork();
    if (child == 0) {
        save(ready[1]);
        _exit(5);
    }
    // The delay counts from the child's first finished save (a fresh child is slow to start,
    // much slower under the sanitizers), so kills land among the saves that follow.
    char go = 0;
    const bool started = child > 0 && read(ready[0], &go, 1) == 1;
    close(ready[0]);
    close(ready[1]);
    if (child < 0) {
        ADD_FAILURE() << "no child";
        return false;
    }
    std::this_thread::sleep_for(delay);
    kill(child, SIGKILL);
    int status = 0;
    const bool reaped = waitpid(child, &status, 0) == child;
    EXPECT_TRUE(started && reaped && WIFSIGNALED(status)) << "the saving child stopped by itself, status " << status;
    return started && reaped && WIFSIGNALED(status);
}

class RecordCrashSafety : public ::testing::Test {
protected:
    void SetUp() override {
        // Memory-backed when there is one: what is tested is a process dying, not a disk.
        std::error_code noShm;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", noShm) ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string pattern = (base / "sl_crash_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        engine::FileUtils::shared().setWritablePath(dir_.string() + "/");
        previousSink_ = engine::setLogSink([](engine::LogLevel, std::string_view, std::string_view) {});
        uiData::resetForTests();
    }
    void TearDown() override {
        engine::setLogSink(std::move(previousSink_));
        uiData::resetForTests();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::filesystem::path dir_;
    engine::LogSink previousSink_;
};

TEST_F(RecordCrashSafety, KilledWhileSavingLeavesTheOldOrTheNewRecord) {
    setGeneration(1);
    ASSERT_TRUE(uiRms::writeRMS());
    ASSERT_TRUE(uiRms::writeMusicRMS({}));

    // Kill delays up to two saves long (as timed here), so that kills land before, during and
    // between the writes of both files.
    const auto timingStart = std::chrono::steady_clock::now();
    constexpr int kTimedSaves = 20;
    for (int k = 0; k < kTimedSaves; ++k) {
        ASSERT_TRUE(uiRms::writeRMS());
        ASSERT_TRUE(uiRms::writeMusicRMS({}));
    }
    const auto saveMicros = std::chrono::duration_cast<std::chrono::microseconds>(
                                std::chrono::steady_clock::now() - timingStart).count() / kTimedSaves;
    constexpr int kRounds = 2000;
    std::mt19937 random(20261231);
    std::uniform_int_distribution<long> delayMicros(0, 2 * std::max<long>(saveMicros, 50));
    int32_t seenEngine = 1;
    int32_t seenMusic = 1;
    int roundsWithNewRecord = 0;
    for (int round = 0; round < kRounds; ++round) {
        const int32_t first = std::max(seenEngine, seenMusic) + 1;
        ASSERT_TRUE(killedWhileSaving([first](int ready) { saveForever(first, ready); },
                                      std::chrono::microseconds(delayMicros(random))));

        setGeneration(0);
        ASSERT_TRUE(uiRms::readRMS()) << "round " << round;
        ASSERT_TRUE(uiRms::readMusicRMS().has_value()) << "round " << round;
        const int32_t engine = engineGeneration();
        const int32_t music = musicGeneration();
        // Whole, and never older than the save the child had finished.
        ASSERT_GE(engine, first) << "round " << round << ": torn or older engine record";
        ASSERT_GE(music, first) << "round " << round << ": torn or older music record";
        EXPECT_EQ(std::filesystem::file_size(dir_ / "engine_ui_rms_db"), uiRms::kEngineRecordSize);
        roundsWithNewRecord += engine > first;
        seenEngine = engine;
        seenMusic = music;
    }
    std::printf("%d rounds, %d killed after a later save, last generation %d, one save %ld us\n", kRounds,
                roundsWithNewRecord, seenEngine, static_cast<long>(saveMicros));
}

// Hands generation `from` to a record writer and waits for it, says so through `ready`, then
// hands over the following generations as fast as it can until killed.
[[noreturn]] void handOverForever(int from, int ready) {
    RecordWriter writer("writer_rms");
    writer.replace(generationBytes(from));
    if (!writer.flush()) _exit(3);
    const char done = 1;
    if (write(ready, &done, 1) != 1) _exit(4);
    for (int k = from + 1;; ++k) writer.replace(generationBytes(k));
}

// The same with the record written from the writer's thread: whatever the writer was doing when
// the process died, the record is a whole generation no older than the last one waited for.
TEST_F(RecordCrashSafety, AWriterKilledMidWriteLeavesAWholeRecordNoOlderThanItsLastFlush) {
    constexpr int kRounds = 300;
    std::mt19937 random(20261231);
    std::uniform_int_distribution<long> delayMicros(0, 2000);
    int seen = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        const int first = seen + 1;
        ASSERT_TRUE(killedWhileSaving([first](int ready) { handOverForever(first, ready); },
                                      std::chrono::microseconds(delayMicros(random))));
        std::ifstream in(dir_ / "writer_rms_db", std::ios::binary);
        ASSERT_TRUE(in) << "the record is gone";
        const int generation = generationOf(std::string(std::istreambuf_iterator<char>(in), {}));
        ASSERT_GE(generation, first) << "a torn or older record";
        seen = generation;
    }
    std::printf("%d rounds, last generation %d\n", kRounds, seen);
}

}  // namespace
