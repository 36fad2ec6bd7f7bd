#pragma once
// A headless stage with a recording SDK and a recording audio backend, for driving the
// dialogs through their buttons with synthetic touches.

#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "fixtures/game/FakeSdk.h"
#include "fixtures/game/HeadlessStage.h"
#include "puzzle/scene/LayerMain.h"

class DialogFixture : public ::testing::Test {
protected:
    /// Catalogue pieces the tests place.
    static constexpr int32_t kSingleCell = 0;
    static constexpr int32_t kSquare3 = 26;

    void SetUp() override;
    void TearDown() override;
    /// Size of the drawn frame against the design canvas; small frames keep long tests quick.
    virtual float frameScale() const { return 0.25f; }

    void step(int frames = 1) { stage_->host().step(frames); }
    void stepSeconds(float seconds) { stage_->stepSeconds(seconds); }
    engine::HeadlessHost& host() { return stage_->host(); }
    FakeSdk& sdk() { return **sdk_; }

    /// The first direct child of the running scene of this type, or null.
    template <typename Screen>
    static Screen* running() {
        engine::Scene* scene = engine::Director::shared().runningScene();
        if (!scene) return nullptr;
        for (const auto& child : scene->children()) {
            if (auto* screen = dynamic_cast<Screen*>(child.get())) return screen;
        }
        return nullptr;
    }
    /// The first direct child of `parent` of this type, or null.
    template <typename Dialog>
    static Dialog* childOf(engine::Node* parent) {
        for (const auto& child : parent->children()) {
            if (auto* dialog = dynamic_cast<Dialog*>(child.get())) return dialog;
        }
        return nullptr;
    }

    /// Starts a new game scene with the tutorial done and steps one frame.
    LayerMain& startGame();
    /// Drags the piece of a slot, as a finger does, so that its cell (0, 0) lands on `cell`,
    /// and lifts it; then steps until any clearing is over.
    void dropSlotOn(int32_t slot, rules::CellPos cell);
    /// A game whose board is full but for the corner (0, 0) and the cell (7, 7), offered a
    /// single cell and a 3 x 3 square: dropping the single clears row 0 and column 0, after
    /// which the square fits nowhere and the game ends.
    LayerMain& startGameOneMoveFromTheEnd();
    /// The same position in a game already running.
    static void setUpLastMove(LayerMain& game);
    /// The named node under `root` (fails the test when there is none).
    static engine::Node* find(engine::Node* root, std::string_view name);
    /// The centre of a node in design points.
    static engine::Vec2 centreOf(engine::Node* node);
    /// Touch down on the named node's centre, a frame, lift, a frame.
    void tap(engine::Node* root, std::string_view name);
    void tapAt(engine::Vec2 point);
    /// Replaces the scene by a new one and steps a frame so that it runs.
    void show(engine::RefPtr<engine::Scene> scene);

    /// How often an effect has been started, and whether a looping one is still running.
    int plays(std::string_view effect) const;
    bool looping(std::string_view effect) const;
    /// Calls of one SDK method so far.
    size_t sdkCalls(std::string_view method) const { return (*sdk_)->callsTo(method).size(); }

    /// A loopback port bound but never listening: leaderboard requests are refused at once.
    int refusingSocket_ = -1;
    std::shared_ptr<engine::AudioRecord> audio_ = std::make_shared<engine::AudioRecord>();
    std::unique_ptr<ScopedFakeSdk> sdk_;
    std::unique_ptr<HeadlessStage> stage_;
};
