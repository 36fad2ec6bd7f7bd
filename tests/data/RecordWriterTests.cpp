// The record writer's thread: the newest state always lands last, a removal is never undone by
// a write handed over before it, what waits at destruction is still written, and a failure is
// reported instead of passing as a save. A writer killed mid-write: tests/hardening.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "DataTestFixture.h"
#include "RecordGenerations.h"
#include "data/RecordStore.h"
#include "data/RecordWriter.h"

namespace datatest {
namespace {

constexpr const char* kRecord = "writer_rms";

class RecordWriterTest : public DataTest {
protected:
    std::filesystem::path recordPath() const { return RecordStore::pathFor(kRecord); }
    std::optional<std::string> onDisk() const {
        if (!std::filesystem::exists(recordPath())) return std::nullopt;
        return readFile(recordPath());
    }
};

// A reader beside the writer sees only whole generations, never one older than it saw before,
// and the last one handed over is what stays.
TEST_F(RecordWriterTest, ManySnapshotsEndWithTheLastAndNoneGoesBack) {
    constexpr int kSnapshots = 400;
    std::atomic<bool> done{false};
    std::vector<int> seen;
    std::thread reader([&] {
        while (!done) {
            if (std::optional<std::string> bytes = onDisk()) seen.push_back(generationOf(*bytes));
        }
    });
    {
        RecordWriter writer(kRecord);
        for (int k = 1; k <= kSnapshots; ++k) writer.replace(generationBytes(k));
        ASSERT_TRUE(writer.flush());
        EXPECT_EQ(onDisk(), generationBytes(kSnapshots));
        for (int k = kSnapshots + 1; k <= 2 * kSnapshots; ++k) writer.replace(generationBytes(k));
    }
    done = true;
    reader.join();
    EXPECT_EQ(onDisk(), generationBytes(2 * kSnapshots)) << "the destructor writes what still waits";
    for (size_t i = 0; i < seen.size(); ++i) {
        ASSERT_GT(seen[i], 0) << "read " << i << " found a torn record";
        if (i > 0) {
            ASSERT_GE(seen[i], seen[i - 1]) << "an older snapshot replaced a newer one";
        }
    }
    EXPECT_FALSE(std::filesystem::exists(RecordStore::tempPathFor(kRecord)));
}

// What a run of hand-overs leaves, waited for with a flush or left to the destructor.
TEST_F(RecordWriterTest, RemovalsAndWritesLandInTheOrderHandedOver) {
    enum Step { Write, Remove };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        bool present;  // the last write is on disk
    };
    const Case cases[] = {
        {"writes", {Write, Write, Write}, true},
        {"writes, then a removal", {Write, Write, Remove}, false},
        {"a removal between writes", {Write, Remove, Write}, true},
        {"a removal of nothing", {Remove}, false},
    };
    for (const bool flushed : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (flushed ? ", flushed" : ", left to the destructor"));
            std::filesystem::remove(recordPath());
            int last = 0;
            const auto expected = [&] { return c.present ? std::optional(generationBytes(last)) : std::nullopt; };
            {
                RecordWriter writer(kRecord);
                for (const Step step : c.steps) {
                    if (step == Write) {
                        writer.replace(generationBytes(++last));
                    } else {
                        writer.remove();
                    }
                }
                if (flushed) {
                    EXPECT_TRUE(writer.flush());
                    EXPECT_EQ(onDisk(), expected()) << "after the flush";
                }
            }
            EXPECT_EQ(onDisk(), expected());
        }
    }
}

// A removal handed over while a write is under way: the write may finish, but never after it.
TEST_F(RecordWriterTest, AWriteInFlightNeverBringsBackARemovedRecord) {
    RecordWriter writer(kRecord);
    const std::string large(1 << 20, 'x');
    for (int round = 0; round < 40; ++round) {
        writer.replace(large);
        // Let the write start before the removal is handed over.
        std::this_thread::sleep_for(std::chrono::microseconds(50 * (round % 8)));
        writer.remove();
        ASSERT_TRUE(writer.flush());
        ASSERT_FALSE(std::filesystem::exists(recordPath())) << "round " << round;
    }
}

TEST_F(RecordWriterTest, AFailedWriteIsReportedAndKeepsTheRecord) {
    RecordWriter writer(kRecord);
    writer.replace(generationBytes(1));
    ASSERT_TRUE(writer.flush());
    logLines_.clear();
    std::filesystem::create_directory(RecordStore::tempPathFor(kRecord));
    writer.replace(generationBytes(2));
    EXPECT_FALSE(writer.flush());
    EXPECT_EQ(logLines_.size(), 1u);
    EXPECT_EQ(onDisk(), generationBytes(1));

    std::filesystem::remove(RecordStore::tempPathFor(kRecord));
    writer.replace(generationBytes(3));
    EXPECT_TRUE(writer.flush()) << "the next write tries again";
    EXPECT_EQ(onDisk(), generationBytes(3));
}

// Hand-overs that come while the thread rests after a write are not lost: the newest lands
// when the rest is over, without a flush to hurry it.
TEST_F(RecordWriterTest, TheNewestOfHandOversDuringARestLandsUnasked) {
    RecordWriter writer(kRecord);
    const auto landsUnasked = [&](int generation) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (onDisk() != generationBytes(generation) && std::chrono::steady_clock::now() < deadline) {
        }
        return onDisk() == generationBytes(generation);
    };
    int last = 0;
    for (int round = 0; round < 20; ++round) {
        writer.replace(generationBytes(++last));
        ASSERT_TRUE(landsUnasked(last)) << "round " << round << ", handed to an idle writer";
        // Just written: the writer rests now, most likely.
        for (int k = 0; k < 10; ++k) writer.replace(generationBytes(++last));
        ASSERT_TRUE(landsUnasked(last)) << "round " << round << ", handed over during the rest";
    }
}

// The writer finds its record's path once; a writable directory removed after that is made
// again by the next write, as finding the path would have made it.
TEST_F(RecordWriterTest, AWriteMakesAGoneDirectoryAgain) {
    RecordWriter writer(kRecord);
    writer.replace(generationBytes(1));
    ASSERT_TRUE(writer.flush());
    std::filesystem::remove_all(recordPath().parent_path());
    writer.replace(generationBytes(2));
    EXPECT_TRUE(writer.flush());
    EXPECT_EQ(onDisk(), generationBytes(2));
}

}  // namespace
}  // namespace datatest
