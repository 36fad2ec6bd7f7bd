// The stage's writable directory: what one test saved never reaches another.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/RecordStore.h"
#include "data/uiRms.h"
#include "engine/core/FileUtils.h"
#include "fixtures/game/HeadlessStage.h"

namespace {

namespace fs = std::filesystem;

TEST(HeadlessStageScratch, StartsEmptyWhateverADeadProcessOfTheSameIdLeft) {
    // Process ids come round again; a test that aborted or was killed at its time-out kept its
    // directory, named (until it was not) by its process id and stage count.
    std::vector<fs::path> leftovers;
    for (int stage = 0; stage < 8; ++stage) {
        leftovers.push_back(fs::temp_directory_path() /
                            ("sl_stage_" + std::to_string(::getpid()) + "_" + std::to_string(stage)));
        fs::create_directories(leftovers.back());
        engine::FileUtils::shared().setWritablePath(leftovers.back().string() + "/");
        ASSERT_TRUE(uiRms::writeMusicRMS({}));
    }
    {
        HeadlessStage stage;
        EXPECT_TRUE(fs::is_empty(stage.scratch()));
        EXPECT_FALSE(RecordStore::isExis(uiRms::kMusicRecord)) << "a record saved by another process";
    }
    for (const fs::path& leftover : leftovers) fs::remove_all(leftover);
}

}  // namespace
