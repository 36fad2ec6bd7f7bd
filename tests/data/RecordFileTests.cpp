/*
 * Pins the byte layout of two save records and how their readers and writers behave on damaged,
 * missing or unwritable files. The engine record has 1255 bytes; the music record has 807 fixed
 * bytes, then a four-byte length and the name. Tests put bytes on disk or in a MemoryFile, let the
 * uiRms readers fill the static members of uiData, then check those directly or through the uiRms
 * encoders. A record file must be in place before uiData::getInstance(), which loads the engine
 * record; uiData::resetForTests() drops that state so the next getInstance() loads it again.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <filesystem>

#include "DataTestFixture.h"
#include "HexFixture.h"
#include "MemoryFile.h"
#include "data/RecordStore.h"
#include "data/uiData.h"
#include "data/uiRms.h"

namespace datatest {
namespace {

using RecordFileTest = DataTest;

// File names are the record name plus "_db": RecordStore calls take "music_rms", while
// writableFile() takes "music_rms_db".
const std::string kEngineFile = "engine_ui_rms_db";
const std::string kMusicFile = "music_rms_db";

// The cut tests read thousands of variants: from memory, through the same readers as the files.
void readEngineBytes(const std::string& bytes) {
    // The temporary MemoryFile lives until the end of the full expression, so its stream is still
    // there while the reader runs. A failed ASSERT returns from this helper, not from the calling
    // test.
    ASSERT_TRUE(uiRms::readRMSFrom(MemoryFile(bytes).get()));
}

// A failed read makes value() throw, which ends the calling test instead of letting it go on with
// made-up switches.
MusicSwitches readMusicBytes(const std::string& bytes) {
    return uiRms::readMusicRMSFrom(MemoryFile(bytes).get()).value();
}

TEST_F(RecordFileTest, RecordNamesMapToDbFilesInTheWritableDirectory) {
    EXPECT_EQ(RecordStore::pathFor("music_rms"), writableFile(kMusicFile).string());
    EXPECT_FALSE(RecordStore::isExis("music_rms"));
    // One byte that is no valid record is enough: isExis() looks for the file and does not judge
    // its content.
    writeFile(writableFile(kMusicFile), "x");
    EXPECT_TRUE(RecordStore::isExis("music_rms"));
    EXPECT_FALSE(RecordStore::isExis("engine_ui_rms"));
}

TEST_F(RecordFileTest, StartValuesWriteTheDocumentedBytes) {
    uiData::getInstance();
    ASSERT_TRUE(uiRms::writeRMS());
    const std::string bytes = readFile(writableFile(kEngineFile));
    ASSERT_EQ(bytes.size(), 1255u);
    // The explicit length is needed because the literal holds zero bytes; without it the string
    // would end at the first one and be empty.
    EXPECT_EQ(bytes.substr(29, 4), std::string("\0\0\0\0", 4));
    // Integers are stored low byte first: 10 27 00 00 is 0x2710, or 10000.
    EXPECT_EQ(bytes.substr(33, 4), std::string("\x10\x27\0\0", 4));
    EXPECT_TRUE(logged("file isOK"));
    EXPECT_FALSE(std::filesystem::exists(RecordStore::tempPathFor("engine_ui_rms")));
}

TEST_F(RecordFileTest, EngineGoldenFileReadsAndRewritesByteIdentical) {
    const std::string golden = joinFields(readHexFixture("engine_ui_rms_db.hex"));
    ASSERT_EQ(golden.size(), 1255u);
    writeFile(writableFile(kEngineFile), golden);
    // Loads the golden file written just above; the checks below rely on no other read.
    uiData::getInstance();

    EXPECT_EQ(uiData::teachIndex, 3);
    EXPECT_EQ(uiData::scoreTop, (std::array{5210, 4100, 3050, 2000, 990, 15}));
    EXPECT_TRUE(uiData::firstRate);
    EXPECT_EQ(uiData::highScore, 5210);
    EXPECT_EQ(uiData::curZuan, 9876);
    EXPECT_EQ(uiData::lastAllDays, 739251);
    EXPECT_TRUE(uiData::isFirtFreeAwardGo);
    EXPECT_FALSE(uiData::isFirtFreeAwardReset);
    EXPECT_EQ(uiData::mapStar[1], 2);
    EXPECT_EQ(uiData::mapDifRateInfo[3], 3);
    EXPECT_EQ(uiData::maoDifLockInfo[5], 0);
    EXPECT_EQ(uiData::curTaskCount[4], 150);
    EXPECT_EQ(uiData::taskBox[3], -1);
    EXPECT_EQ(uiData::curBulletNum[1], 80);
    EXPECT_EQ(uiData::knifeLockInfo[7], -1);
    EXPECT_EQ(uiData::equipBoxInfo[2], -2);

    uiData::curScore = 999;  // not in the record
    ASSERT_TRUE(uiRms::writeRMS());
    // Comparing the whole file also covers the fields not checked one by one above.
    EXPECT_EQ(readFile(writableFile(kEngineFile)), golden);
}

TEST_F(RecordFileTest, MusicGoldenFileReadsAndRewritesByteIdentical) {
    const std::string golden = joinFields(readHexFixture("music_rms_db.hex"));
    // 807 fixed bytes, 4 for the length and 8 for the name make 819.
    ASSERT_EQ(golden.size(), 819u);
    writeFile(writableFile(kMusicFile), golden);

    const auto switches = uiRms::readMusicRMS();
    ASSERT_TRUE(switches.has_value());
    EXPECT_EQ(*switches, (MusicSwitches{.music = true, .effects = false}));
    EXPECT_EQ(uiData::playerID, 1234567);
    EXPECT_TRUE(uiData::ishasCommitPlayerName);
    EXPECT_EQ(uiData::PlayerName, "Zo\xc3\xab Kai");
    // Set by a music read that found its file; MissingFilesChangeNothingAndWriteNothing sees it
    // stay false otherwise.
    EXPECT_TRUE(uiData::isHaveOnLineRMS);

    ASSERT_TRUE(uiRms::writeMusicRMS(*switches));
    const std::string written = readFile(writableFile(kMusicFile));
    EXPECT_EQ(written, golden);
    // The length counts bytes, not characters: the name has seven characters, but its third takes
    // two bytes in UTF-8, so 8 is stored.
    EXPECT_EQ(written.substr(807, 4), std::string("\x08\0\0\0", 4));
}

// Every saved field set to a value of its own, written, forgotten and read back.
TEST_F(RecordFileTest, EveryFieldSurvivesARoundTrip) {
    uiData::getInstance();
    // The counter runs on across the arrays, giving -40000120, -39000117 and so on, so two swapped
    // elements or arrays show up. A 1255-byte record has room for at most 313 four-byte values,
    // which keeps the counter below 274 and the product well inside int32_t.
    int32_t next = -40;
    auto fill = [&next](auto& values) {
        for (auto& value : values) value = (next++) * 1000003;
    };
    fill(uiData::scoreTop);
    fill(uiData::mapInfo);
    fill(uiData::mapStar);
    fill(uiData::maoDifLockInfo);
    fill(uiData::mapDifRateInfo);
    fill(uiData::curTaskCount);
    fill(uiData::taskMarkType);
    fill(uiData::taskBox);
    fill(uiData::skillLockInfo);
    fill(uiData::gunLockInfo);
    fill(uiData::curInClipNum);
    fill(uiData::curBulletNum);
    fill(uiData::knifeLockInfo);
    fill(uiData::equipBoxInfo);
    // The scalars take the limits of int32_t and values at byte borders: 255 fills one byte, 256
    // needs the second and 65536 the third, so a lost or misplaced byte changes the result.
    uiData::teachIndex = INT32_MIN;
    uiData::highScore = INT32_MAX;
    uiData::curCoin = 17;
    uiData::curZuan = -17;
    uiData::winCount = 65536;
    uiData::lastAllDays = 739000;
    uiData::onLineReceivedCount = 255;
    uiData::curSkillPonts = 256;
    uiData::firstRate = true;
    uiData::isFirtFreeAwardGo = false;
    uiData::isFirtFreeAwardReset = true;
    uiData::playerID = -5;
    uiData::ishasCommitPlayerName = true;
    uiData::PlayerName = "\xe6\x98\x9f name";
    const MusicSwitches switches{.music = false, .effects = true};
    ASSERT_TRUE(uiRms::writeRMS());
    ASSERT_TRUE(uiRms::writeMusicRMS(switches));

    // Every saved field, by value, so the state before and after the round trip can be compared.
    auto savedFields = [] {
        // make_tuple copies the values. A tuple of references would follow uiData and compare the
        // restored state with itself.
        return std::make_tuple(
            uiData::scoreTop, uiData::mapInfo, uiData::mapStar, uiData::maoDifLockInfo,
            uiData::mapDifRateInfo, uiData::curTaskCount, uiData::taskMarkType, uiData::taskBox,
            uiData::skillLockInfo, uiData::gunLockInfo, uiData::curInClipNum, uiData::curBulletNum,
            uiData::knifeLockInfo, uiData::equipBoxInfo,
            std::array{uiData::teachIndex, uiData::highScore, uiData::curCoin, uiData::curZuan,
                       uiData::winCount, uiData::lastAllDays, uiData::onLineReceivedCount,
                       uiData::curSkillPonts, uiData::playerID},
            std::array{uiData::firstRate, uiData::isFirtFreeAwardGo, uiData::isFirtFreeAwardReset,
                       uiData::ishasCommitPlayerName},
            uiData::PlayerName);
    };
    const auto saved = savedFields();

    // Without the reset, the values set above would still be in memory and the comparison would
    // pass even if nothing was read.
    uiData::resetForTests();
    uiData::getInstance();
    // An optional equals a plain value only when it holds one, so a failed read fails here too.
    EXPECT_EQ(uiRms::readMusicRMS(), switches);
    const auto restored = savedFields();
    EXPECT_TRUE(saved == restored);
}

// Cut the golden file at every length: whole fields before the cut keep their bytes, a field cut
// in the middle and everything after it read as zero. The state is seen through the writer, which
// the golden test pins to the layout.
TEST_F(RecordFileTest, EngineFileCutAnywhereZeroesTheMissingAndCutFields) {
    const auto fields = readHexFixture("engine_ui_rms_db.hex");
    const std::string golden = joinFields(fields);
    // Read before each cut so that the fields start out non-zero. A reader that merely skipped
    // missing fields would leave these bytes behind and fail, instead of passing on zeros from an
    // earlier round.
    const std::string allOnes(1255, '\x11');
    for (size_t cut = 0; cut <= golden.size(); ++cut) {
        SCOPED_TRACE(cut);
        readEngineBytes(allOnes);
        readEngineBytes(golden.substr(0, cut));
        std::string expected;
        for (const auto& field : fields) {
            // A four-byte field at offset 33 counts as whole from cut 37 on; at cut 36 three of
            // its bytes are there and it still has to read as zero.
            const bool whole = field.offset + field.bytes.size() <= cut;
            expected += whole ? field.bytes : std::string(field.bytes.size(), '\0');
        }
        ASSERT_EQ(uiRms::encodeRMS(), expected);
    }
}

TEST_F(RecordFileTest, MusicFileCutAnywhereZeroesTheMissingAndCutFields) {
    const auto fields = readHexFixture("music_rms_db.hex");
    const std::string golden = joinFields(fields);
    // Stops one short of the full 819 bytes, the one length at which the name is complete; the
    // golden test covers that.
    for (size_t cut = 0; cut < golden.size(); ++cut) {
        SCOPED_TRACE(cut);
        // Non-zero leftovers, so a field the reader fails to clear is noticed.
        uiData::playerID = 99;
        uiData::ishasCommitPlayerName = true;
        uiData::PlayerName = "previous";
        const MusicSwitches switches = readMusicBytes(golden.substr(0, cut));
        // The music switch is the first byte, so one byte is enough to restore it. The golden
        // effects switch is off, so it reads false at each cut, present or not.
        EXPECT_EQ(switches.music, cut >= 1);
        EXPECT_FALSE(switches.effects);
        // The player id ends with byte 805 and the flag after it is byte 806, hence the thresholds
        // 806 and 807.
        EXPECT_EQ(uiData::playerID, cut >= 806 ? 1234567 : 0);
        EXPECT_EQ(uiData::ishasCommitPlayerName, cut >= 807);
        EXPECT_EQ(uiData::PlayerName, "") << "a name without all its bytes is no name";
    }
}

TEST_F(RecordFileTest, TrailingBytesAreIgnored) {
    const std::string engine = joinFields(readHexFixture("engine_ui_rms_db.hex"));
    const std::string music = joinFields(readHexFixture("music_rms_db.hex"));
    writeFile(writableFile(kEngineFile), engine + "trailing bytes");
    // The extra bytes look like another length and name, so a reader that went on after the first
    // name would be caught.
    writeFile(writableFile(kMusicFile), music + std::string("\x05\0\0\0more", 8));
    ASSERT_TRUE(uiRms::readRMS());
    const auto switches = uiRms::readMusicRMS();
    ASSERT_TRUE(switches.has_value());
    EXPECT_EQ(uiRms::encodeRMS(), engine);
    EXPECT_EQ(uiRms::encodeMusicRMS(*switches), music);
}

TEST_F(RecordFileTest, NameLengthIsBoundedByTheBytesLeft) {
    // Keeps the fixed part and stops just before the length, which each case supplies with its own
    // name bytes.
    const std::string head = joinFields(readHexFixture("music_rms_db.hex")).substr(0, 807);
    struct Case {
        const char* what;
        std::string lengthAndBytes;
        std::string name;
    };
    // In the first three cases the length exceeds the three bytes left, whether it is 0xffffffff,
    // 0x80000000 or 4, and the name becomes empty rather than "abc". In the last case all five
    // bytes are present, but the name ends at the zero byte.
    const Case cases[] = {
        {"largest unsigned length", std::string("\xff\xff\xff\xff", 4) + "abc", ""},
        {"length with the sign bit", std::string("\x00\x00\x00\x80", 4) + "abc", ""},
        {"one more than is left", std::string("\x04\0\0\0", 4) + "abc", ""},
        {"exactly what is left", std::string("\x03\0\0\0", 4) + "abc", "abc"},
        {"zero length", std::string("\0\0\0\0", 4) + "abc", ""},
        {"stops at a zero byte", std::string("\x05\0\0\0", 4) + std::string("ab\0cd", 5), "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uiData::PlayerName = "previous";
        writeFile(writableFile(kMusicFile), head + c.lengthAndBytes);
        // A bad length costs the name alone: the read still succeeds and the player id before it
        // is kept.
        ASSERT_TRUE(uiRms::readMusicRMS().has_value());
        EXPECT_EQ(uiData::PlayerName, c.name);
        EXPECT_EQ(uiData::playerID, 1234567);
    }
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// In a child held to 64 MiB of address space above what it uses now: taking a hostile length at
// its word would need 4 GiB and die.
TEST_F(RecordFileTest, HostileNameLengthNeverAllocatesIt) {
    const std::string head = joinFields(readHexFixture("music_rms_db.hex")).substr(0, 807);
    // The stored length is 0xfffffff0, or 4294967280, with three bytes behind it.
    writeFile(writableFile(kMusicFile), head + std::string("\xf0\xff\xff\xff", 4) + "abc");
    GTEST_FLAG_SET(death_test_style, SL_FRESH_DEATH_TEST_STYLE);
    // The first number in statm is the process size in pages: 10000 pages of 4096 bytes would give
    // a limit of 40960000 + 67108864 bytes. The child exits with 0 only if the read succeeds with
    // an empty name; dying on an allocation gives another status and fails the test.
    EXPECT_EXIT(
        {
            rlimit limit{};
            getrlimit(RLIMIT_AS, &limit);
            std::ifstream status("/proc/self/statm");
            size_t pages = 0;
            status >> pages;
            limit.rlim_cur = pages * static_cast<size_t>(sysconf(_SC_PAGESIZE)) + (64u << 20);
            setrlimit(RLIMIT_AS, &limit);
            const bool passed = uiRms::readMusicRMS().has_value() && uiData::PlayerName.empty();
            // The child ran its own SetUp and never reaches TearDown.
            std::error_code ignored;
            std::filesystem::remove_all(root_, ignored);
            std::_Exit(passed ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
#endif

TEST_F(RecordFileTest, MissingFilesChangeNothingAndWriteNothing) {
    uiData::getInstance();
    uiData::highScore = 55;
    uiData::PlayerName = "kept";
    // Drops what getInstance() may have logged, so the checks below see the lines of these two
    // reads.
    logLines_.clear();
    EXPECT_FALSE(uiRms::readRMS());
    EXPECT_EQ(uiRms::readMusicRMS(), std::nullopt);
    EXPECT_TRUE(logged("file isNULL"));
    EXPECT_FALSE(logged("file isOK"));
    EXPECT_EQ(uiData::highScore, 55);
    EXPECT_EQ(uiData::PlayerName, "kept");
    EXPECT_FALSE(uiData::isHaveOnLineRMS);
    // Reading must not create the record or a temporary as a side effect.
    EXPECT_TRUE(std::filesystem::is_empty(root_ / "rw"));
}

// Unlike a short file, a record that cannot be read at all changes nothing: a directory in its
// place, or a read that fails with an I/O error part-way.
TEST_F(RecordFileTest, UnreadableRecordsChangeNothing) {
    uiData::getInstance();
    uiData::highScore = 55;
    uiData::curCoin = 77;
    uiData::playerID = 9;
    uiData::PlayerName = "kept";
    // The encoded records serve as snapshots: one comparison covers each saved field. The switches
    // are not kept in uiData, so the same default is passed before and after.
    const std::string engineBefore = uiRms::encodeRMS();
    const std::string musicBefore = uiRms::encodeMusicRMS({});

    // On Linux a directory can be opened for reading, and the error comes with the first read, so
    // a successful open alone proves nothing.
    std::filesystem::create_directory(writableFile(kEngineFile));
    std::filesystem::create_directory(writableFile(kMusicFile));
    logLines_.clear();
    EXPECT_FALSE(uiRms::readRMS());
    EXPECT_EQ(uiRms::readMusicRMS(), std::nullopt);
    EXPECT_TRUE(logged("file isNULL"));
    EXPECT_FALSE(logged("file isOK"));
    EXPECT_EQ(uiRms::encodeRMS(), engineBefore);
    EXPECT_EQ(uiRms::encodeMusicRMS({}), musicBefore);

    // Reading from a stream opened only for writing fails on the first field.
    FILE* writeOnly = std::fopen((root_ / "write_only").c_str(), "wb");
    ASSERT_NE(writeOnly, nullptr);
    EXPECT_FALSE(uiRms::readRMSFrom(writeOnly));
    // Clears the error left by the first reader, so the second has to run into the failure itself.
    std::clearerr(writeOnly);
    EXPECT_EQ(uiRms::readMusicRMSFrom(writeOnly), std::nullopt);
    std::fclose(writeOnly);
    EXPECT_EQ(uiRms::encodeRMS(), engineBefore);
    EXPECT_EQ(uiRms::encodeMusicRMS({}), musicBefore);
}

TEST_F(RecordFileTest, UnwritableDirectoryLogsAndChangesNothing) {
    writeFile(root_ / "not_a_directory", "file");
    // The parent of the new writable path is a regular file, so the directory cannot be created
    // and both writes fail before they have a file.
    engine::FileUtils::shared().setWritablePath((root_ / "not_a_directory" / "rw").string());
    logLines_.clear();
    EXPECT_FALSE(uiRms::writeRMS());
    EXPECT_FALSE(uiRms::writeMusicRMS({}));
    EXPECT_TRUE(logged("file isNULL"));
    EXPECT_FALSE(logged("file isOK"));
}

// Two ways a replacement can fail once the directory is there: the temporary cannot be created,
// and the rename is refused. Either way the old record stays readable and no temporary is left.
TEST_F(RecordFileTest, FailedReplacementKeepsTheOldRecord) {
    const std::string golden = joinFields(readHexFixture("engine_ui_rms_db.hex"));
    uiData::getInstance();

    writeFile(writableFile(kEngineFile), golden);
    // A directory at the temporary's path makes opening it for writing fail, before the record
    // itself is touched.
    std::filesystem::create_directory(RecordStore::tempPathFor("engine_ui_rms"));
    EXPECT_FALSE(uiRms::writeRMS());
    EXPECT_EQ(readFile(writableFile(kEngineFile)), golden);
    std::filesystem::remove(RecordStore::tempPathFor("engine_ui_rms"));

    std::filesystem::create_directory(writableFile(kMusicFile));
    // A file cannot be renamed over a directory, and the entry inside also keeps the directory
    // from being removed as an empty one. Here the temporary has already been written, so the
    // failed write has to delete it.
    std::filesystem::create_directory(writableFile(kMusicFile) / "occupied");
    EXPECT_FALSE(uiRms::writeMusicRMS({}));
    EXPECT_TRUE(std::filesystem::is_directory(writableFile(kMusicFile)));
    EXPECT_FALSE(std::filesystem::exists(RecordStore::tempPathFor("music_rms")));
}

// A crash between writing the temporary and renaming it: the record is still the old one, the
// stale temporary is ignored by readers and replaced by the next write.
TEST_F(RecordFileTest, CrashBeforeRenameLeavesTheOldRecordReadable) {
    const std::string golden = joinFields(readHexFixture("engine_ui_rms_db.hex"));
    writeFile(writableFile(kEngineFile), golden);
    {
        RecordFile pending = RecordStore::openRecordStore("engine_ui_rms", RMS_Operator::Write);
        ASSERT_TRUE(pending);
        std::fwrite("\x01\x02", 1, 2, pending.get());
        // Pushes the bytes out of the stdio buffer; otherwise the next check could pass just
        // because nothing had been written yet.
        std::fflush(pending.get());
        EXPECT_EQ(readFile(writableFile(kEngineFile)), golden) << "nothing reaches the record before commit";
    }
    // Leaving the scope without a commit discards the temporary. A real crash runs no destructor,
    // so the stale file is planted by hand below.
    EXPECT_FALSE(std::filesystem::exists(RecordStore::tempPathFor("engine_ui_rms")));

    writeFile(RecordStore::tempPathFor("engine_ui_rms"), "half a record left by a crash");
    uiData::getInstance();
    EXPECT_EQ(uiData::highScore, 5210);
    EXPECT_EQ(uiData::curZuan, 9876);

    uiData::highScore = 6000;
    ASSERT_TRUE(uiRms::writeRMS());
    // The size shows a complete new record, with nothing kept from the stale temporary.
    EXPECT_EQ(readFile(writableFile(kEngineFile)).size(), 1255u);
    EXPECT_FALSE(std::filesystem::exists(RecordStore::tempPathFor("engine_ui_rms")));
    // Forgets the 6000 in memory, so the last check proves it came from disk.
    uiData::resetForTests();
    uiData::getInstance();
    EXPECT_EQ(uiData::highScore, 6000);
}

}  // namespace
}  // namespace datatest
