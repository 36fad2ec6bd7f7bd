// A seeded game played to its end in one launch, and the same game stopped after every k-th
// drop and resumed from the home screen in a new process each time: both must end with the
// same drops, score, game hash and proof, and that proof verifies.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "data/IOHelper.h"
#include "data/uiData.h"
#include "puzzle/autoplay/AutoPlayer.h"
#include "puzzle/rules/ProofReplay.h"
#include "tests/resume/Launch.h"

namespace resumetest {
namespace {

// Its game is one of the shorter ones (188 drops, a revive among them): each launch of a
// fresh process costs about a tenth of a second.
constexpr uint32_t kLaunchSeed = 11;

// What one launch played: its drops, and the end when it came.
struct Segment {
    bool reachedResult = false;
    int32_t score = 0;
    std::vector<rules::Move> moves;
    rules::Board finalBoard;
    /// The proof the game held when the launch ended (empty bytes when it kept none), and
    /// whether it replays to the launch's score.
    std::vector<uint8_t> proof;
    bool proofVerifies = false;
};

std::string encodeSegment(const autoplay::GameReport& report) {
    std::string bytes;
    IOHelper::appendInt32(bytes, report.reachedResult ? 1 : 0);
    IOHelper::appendInt32(bytes, report.score);
    IOHelper::appendInt32(bytes, static_cast<int32_t>(report.moves.size()));
    for (const rules::Move& move : report.moves) IOHelper::appendInt32(bytes, move.encode());
    for (const rules::Cell& cell : report.finalBoard.cells) IOHelper::appendInt32(bytes, cell.id);
    const std::vector<uint8_t> proof = report.proof ? report.proof->encode() : std::vector<uint8_t>{};
    // The launch's remote configuration answers 600 for every number, the revive bonus too, above
    // the shipped default the server's limits are set to: these limits admit it.
    const rules::EasyLimits launchLimits{.maxFdReviveBonus = 600};
    const bool verifies =
        report.proof &&
        rules::replayProof(uiData::getInstance()->modeShapes, *report.proof, report.score, launchLimits).verified();
    IOHelper::appendInt32(bytes, verifies ? 1 : 0);
    IOHelper::appendInt32(bytes, static_cast<int32_t>(proof.size()));
    bytes.append(proof.begin(), proof.end());
    return bytes;
}

Segment decodeSegment(const std::string& bytes) {
    size_t at = 0;
    const auto next = [&]() {
        int32_t value = 0;
        if (at + 4 <= bytes.size()) std::memcpy(&value, bytes.data() + at, 4);
        at += 4;
        return value;
    };
    Segment segment;
    segment.reachedResult = next() != 0;
    segment.score = next();
    const int32_t count = next();
    for (int32_t i = 0; i < count; ++i) {
        if (const auto move = rules::Move::decode(next())) segment.moves.push_back(*move);
    }
    std::array<int32_t, rules::kBoardCells> colors{};
    for (int32_t& color : colors) color = next();
    segment.finalBoard = rules::boardFromColors(colors);
    segment.proofVerifies = next() != 0;
    const int32_t proofSize = next();
    if (proofSize > 0 && at + static_cast<size_t>(proofSize) <= bytes.size()) {
        segment.proof.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                             bytes.begin() + static_cast<std::ptrdiff_t>(at) + proofSize);
    }
    return segment;
}

// One launch in a child process: home screen, play, then at most `drops` drops (0: to the end).
Segment playOneLaunch(const std::filesystem::path& records, int32_t drops) {
    pid_t child = -1;
    const int reports = forkReporting(child, [&](int out) {
        Launch launch(records, kLaunchSeed);
        if (!launch.pressPlay()) return;
        autoplay::AutoPlayer player(launch.stage().host(), {.settleBeforeDrop = true, .dropLimit = drops});
        sendMessage(out, encodeSegment(player.playOn()));
    });
    EXPECT_GT(child, 0);
    const std::vector<std::string> messages = readMessages(reports);
    close(reports);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "launch status " << status;
    EXPECT_EQ(messages.size(), 1u) << "the launch reported nothing";
    return messages.empty() ? Segment{} : decodeSegment(messages.front());
}

TEST(ResumedGame, StoppedAfterEveryKthDropEndsAsTheUninterruptedGame) {
    ScratchRoot root;
    std::filesystem::create_directories(root.path() / "whole");
    const Segment whole = playOneLaunch(root.path() / "whole", 0);
    ASSERT_TRUE(whole.reachedResult);
    ASSERT_GT(whole.moves.size(), 20u);
    ASSERT_FALSE(whole.proof.empty());
    EXPECT_TRUE(whole.proofVerifies);
    const uint64_t wholeHash = rules::gameHash(whole.moves, whole.finalBoard);
    std::printf("uninterrupted: %zu drops, score %d, hash %016llx\n", whole.moves.size(), whole.score,
                static_cast<unsigned long long>(wholeHash));

    for (const int32_t k : {2, 5, 13}) {
        SCOPED_TRACE(testing::Message() << "stopped every " << k << " drops");
        const std::filesystem::path records = root.path() / ("every" + std::to_string(k));
        std::filesystem::create_directories(records);
        std::vector<rules::Move> moves;
        Segment last;
        int launches = 0;
        // Each launch plays k drops; a game that lasted longer than the uninterrupted one
        // would show as more drops, so the loop is bounded by that.
        while (!last.reachedResult && moves.size() <= whole.moves.size()) {
            last = playOneLaunch(records, k);
            ++launches;
            moves.insert(moves.end(), last.moves.begin(), last.moves.end());
            if (last.moves.empty() && !last.reachedResult) break;
        }
        ASSERT_TRUE(last.reachedResult) << "after " << launches << " launches and " << moves.size() << " drops";
        EXPECT_EQ(moves, whole.moves);
        EXPECT_EQ(last.score, whole.score);
        EXPECT_EQ(rules::gameHash(moves, last.finalBoard), wholeHash);
        EXPECT_EQ(last.proof, whole.proof) << "the resumed game's proof is not the whole game's";
        EXPECT_TRUE(last.proofVerifies);
        std::printf("every %d drops: %d launches, %zu drops, score %d\n", k, launches, moves.size(), last.score);
    }
}

}  // namespace
}  // namespace resumetest
