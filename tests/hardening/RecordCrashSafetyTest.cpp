// A child process saves both record files over and over and is killed at a random moment; the
// parent then reads them. Every time, each file must be a whole record the child wrote (its
// fields agree with each other) and never older than the last save the child had finished.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "data/uiData.h"
#include "data/uiRms.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

namespace {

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
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        const int32_t first = std::max(seenEngine, seenMusic) + 1;
        if (child == 0) saveForever(first, ready[1]);
        // The delay counts from the child's first finished save (a fresh child is slow to start,
        // much slower under the sanitizers), so kills land among the saves that follow.
        char go = 0;
        const bool started = read(ready[0], &go, 1) == 1;
        close(ready[0]);
        close(ready[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(started && WIFSIGNALED(status)) << "the saving child stopped by itself, status " << status;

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

}  // namespace
