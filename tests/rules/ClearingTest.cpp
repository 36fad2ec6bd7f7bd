// The clearing sequence tick by tick, the revive's centre blast and the tick timer.
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "RandomBoards.h"
#include "ShippedCatalogue.h"
#include "puzzle/rules/Clearing.h"
#include "puzzle/rules/Drop.h"
#include "puzzle/rules/Landing.h"

using namespace rules;

namespace {

struct TickLog {
    std::vector<std::vector<Explosion>> exploded;
    std::vector<int32_t> sounds;
    int32_t finishedAtTick = -1;
};

TickLog runToEnd(ClearingSequence& seq, Board& board, int32_t teachIndex) {
    TickLog log;
    for (int32_t tick = 0; tick < 40 && log.finishedAtTick < 0; ++tick) {
        TickEvents events = updateEngine(seq, board, teachIndex);
        log.exploded.push_back(events.exploded);
        log.sounds.push_back(events.soundIndex);
        if (events.finished) log.finishedAtTick = tick;
    }
    return log;
}

// Row 3 and column 5 filled but for their crossing, where a single lands in colour 6.
Board crossBoard(ClearingSequence& seq) {
    Board board;
    for (int32_t i = 0; i < kBoardCols; ++i) {
        board.setId({3, i}, 1);
        board.setId({i, 5}, 2);
    }
    board.setId({3, 5}, kEmptyColor);
    commitDrop(board, Shape{{0, 0}}, {3, 5}, 6, seq);
    return board;
}

}  // namespace

TEST(Clearing, SpreadsOutwardsOneCellPerEntryPerTickThenEnds) {
    struct Case {
        int32_t teachIndex;
        int32_t finishedAt;
    };
    for (const Case c : {Case{kTeachDone, 9}, Case{0, 17}, Case{2, 17}}) {
        ClearingSequence seq;
        Board board = crossBoard(seq);
        const TickLog log = runToEnd(seq, board, c.teachIndex);
        EXPECT_EQ(log.finishedAtTick, c.finishedAt);
        EXPECT_FALSE(seq.clearing);
        // Tick 0: the left neighbour in the row and the cell above in the column.
        ASSERT_EQ(log.exploded[0].size(), 2u);
        EXPECT_EQ(log.exploded[0][0].cell, (CellPos{3, 4}));
        EXPECT_EQ(log.exploded[0][1].cell, (CellPos{2, 5}));
        // Tick 1: the crossing explodes once, in the row's entry; the column only drops it.
        ASSERT_EQ(log.exploded[1].size(), 1u);
        EXPECT_EQ(log.exploded[1][0].cell, (CellPos{3, 5}));
        size_t total = 0;
        for (size_t t = 0; t < log.exploded.size(); ++t) {
            total += log.exploded[t].size();
            for (const Explosion& e : log.exploded[t])
                EXPECT_EQ(e.color, 6) << "explodes in the piece colour";
            if (t >= 8) {
                EXPECT_TRUE(log.exploded[t].empty()) << "tick " << t;
            }
            EXPECT_EQ(log.sounds[t], t < 8 ? static_cast<int32_t>(t) + 1 : 0) << "tick " << t;
        }
        EXPECT_EQ(total, 15u);
        EXPECT_EQ(board, Board{});
    }
}

TEST(Clearing, FinishingAtOnceLeavesTheBoardAsTheTicksDo) {
    // Drops that complete lines on full random boards, finished three ways: at once, tick by
    // tick, and at once after a few ticks. The catalogue's pieces and a block of 24 cells, whose
    // entries are written at the drop rather than when first read.
    ShapeCatalogue shapes = shippedCatalogue();
    ASSERT_FALSE(shapes.empty());
    Shape block;
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t c = 0; c < kBoardCols; ++c) block.push_back({r, c});
    shapes.push_back(block);
    SeededRandom random(606);
    int32_t withLines = 0;
    for (int32_t round = 0; round < 3000; ++round) {
        Board board = randomBoard(random, 60 + random.nextInt(40));
        const Shape& shape = shapes[static_cast<size_t>(random.nextInt(static_cast<int32_t>(shapes.size())))];
        const uint64_t fits = fitAnchors(board, shape);
        if (fits == 0) continue;
        int32_t pick = random.nextInt(std::popcount(fits));
        uint64_t bits = fits;
        while (pick-- > 0) bits &= bits - 1;
        ClearingSequence atOnce;
        commitDrop(board, shape, cellAt(std::countr_zero(bits)), 1 + random.nextInt(kJewelColors), atOnce);
        if (!atOnce.clearing) continue;
        ++withLines;
        ClearingSequence ticked = atOnce, late = atOnce;
        Board tickedBoard = board, lateBoard = board;
        finishClearing(atOnce, board);
        runToEnd(ticked, tickedBoard, kTeachDone);
        for (int32_t t = random.nextInt(4); t > 0; --t) updateEngine(late, lateBoard, kTeachDone);
        finishClearing(late, lateBoard);
        ASSERT_EQ(board, tickedBoard) << "round " << round;
        ASSERT_EQ(lateBoard, tickedBoard) << "round " << round;
        EXPECT_FALSE(atOnce.clearing);
        EXPECT_FALSE(late.clearing);
        // Every reference is spent either way.
        ASSERT_EQ(atOnce.lines(), ticked.lines()) << "round " << round;
        ASSERT_EQ(late.lines(), ticked.lines()) << "round " << round;
    }
    EXPECT_GT(withLines, 300);
}

TEST(Clearing, NothingHappensWhileNotClearing) {
    ClearingSequence seq;
    Board board;
    board.setId({0, 0}, 3);
    const TickEvents events = updateEngine(seq, board, kTeachDone);
    EXPECT_TRUE(events.exploded.empty());
    EXPECT_EQ(events.soundIndex, 0);
    EXPECT_FALSE(events.finished);
    EXPECT_EQ(seq.tickCount, 0);
    EXPECT_EQ(clearingSoundName(1), "sound/se001.ogg");
    EXPECT_EQ(clearingSoundName(8), "sound/se008.ogg");
}

TEST(Clearing, ReviveBlastEmptiesTheCentreCross) {
    Board board;
    for (int32_t i = 0; i < kBoardCells; ++i) board.setId(cellAt(i), 4);
    board.setId({4, 0}, kEmptyColor);  // empty cells in the cross just drop their reference
    ClearingSequence seq;
    seq.start(centreBlastLines());
    const TickLog log = runToEnd(seq, board, kTeachDone);
    EXPECT_EQ(log.finishedAtTick, 9);
    for (int32_t r = 0; r < kBoardRows; ++r) {
        for (int32_t c = 0; c < kBoardCols; ++c) {
            const bool cross = (r >= 3 && r <= 5) || c == 3 || c == 4;
            EXPECT_EQ(board.at({r, c}).id, cross ? 0 : 4) << r << "," << c;
        }
    }
    // Rows sweep one column per tick; columns 3 and 4 go top to bottom at ticks 3 and 4.
    EXPECT_EQ(log.exploded[0].size(), 2u) << "(3,0) and (5,0); (4,0) was empty";
    EXPECT_EQ(log.exploded[3].size(), 8u);
    EXPECT_EQ(log.exploded[4].size(), 8u);
    EXPECT_EQ(log.exploded[7].size(), 3u);
}

TEST(TickTimer, FramesThatSumToTheTickLengthMakeATick) {
    struct Case {
        const char* what;
        std::vector<float> frames;
        std::vector<bool> ticks;
    };
    const Case cases[] = {
        {"50 fps", {0.02f, 0.02f, 0.02f, 0.02f, 0.02f, 0.02f}, {false, false, true, false, false, true}},
        {"60 fps", {1 / 60.f, 1 / 60.f, 1 / 60.f, 1 / 60.f}, {false, false, false, true}},
        {"100 fps", std::vector<float>(6, 0.01f), {false, false, false, false, false, true}},
        {"excess is dropped", {0.05f, 0.05f, 0.05f, 0.05f}, {false, true, false, true}},
        {"long frame", {0.5f, 0.001f}, {true, false}},
    };
    for (const Case& c : cases) {
        TickTimer timer;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            EXPECT_EQ(timer.advance(c.frames[i]), c.ticks[i]) << c.what << " frame " << i;
        }
    }
}
