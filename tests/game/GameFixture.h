#pragma once
// A game scene on a headless stage with a recording SDK: content from the repository, a
// writable directory of its own, the tutorial done unless a test says otherwise.

#include <array>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Geometry.h"
#include "fixtures/game/FakeSdk.h"
#include "fixtures/game/HeadlessStage.h"
#include "puzzle/rules/Board.h"
#include "puzzle/rules/Offer.h"
#include "puzzle/scene/LayerMain.h"

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Starts a new game scene (after `teachIndex` is set) and steps one frame.
    LayerMain& startGame(int32_t teachIndex = 3, uint32_t seed = 7);
    /// The running game scene (fails the test when there is none).
    LayerMain& game();
    void step(int frames = 1) { stage_->host().step(frames); }
    void stepSeconds(float seconds) { stage_->stepSeconds(seconds); }
    engine::HeadlessHost& host() { return stage_->host(); }

    /// Touch down on the slot, move in whole points so the piece's cell (0, 0) ends at `to`,
    /// one frame per move, and lift.
    void dragSlotTo(int32_t slot, engine::Vec2 to, bool lift = true);
    /// Centre of a board cell in design points.
    engine::Vec2 cellCentre(rules::CellPos cell) const;
    /// Steps until the clearing sequence is over (at most two seconds).
    void finishClearing();
    /// Answers true for the remote switch "reviveable" and for "hasRewardAd".
    void allowRevive(bool reviveable, bool videoReady);

    /// The emptied board's celebration is showing.
    static bool celebratingClearBoard(const LayerMain& scene);
    /// A board with the given rows completely filled with colour 1.
    static std::array<int32_t, rules::kBoardCells> rowsFilled(std::initializer_list<int32_t> rows);

    std::unique_ptr<HeadlessStage> stage_;
    std::unique_ptr<ScopedFakeSdk> sdk_;
};
