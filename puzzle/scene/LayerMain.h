#pragma once
// The game scene: one game from the first set of pieces to the grey-out. The rules
// (rules::Board, the landing and line tests, generation, the clearing ticks) decide; this
// layer shows their results as jewels, pieces, effects and sounds, and drives them from
// touches and the frame step.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "data/PortableRandom.h"
#include "engine/core/Geometry.h"
#include "engine/core/KeyboardListener.h"
#include "engine/core/Scene.h"
#include "engine/core/TouchListener.h"
#include "engine/ui/Timeline.h"
#include "engine/ui/Widget.h"
#include "puzzle/progress/GameRecord.h"
#include "puzzle/progress/SavedGame.h"
#include "puzzle/rules/Board.h"
#include "puzzle/rules/Clearing.h"
#include "puzzle/rules/Drop.h"
#include "puzzle/rules/GameProof.h"
#include "puzzle/rules/Generation.h"
#include "puzzle/rules/Geometry.h"
#include "puzzle/rules/Offer.h"
#include "puzzle/scene/KeyboardPlay.h"
#include "puzzle/scene/ObjJewel.h"
#include "puzzle/scene/ClearFeel.h"
#include "puzzle/scene/ObjMode.h"
#include "puzzle/scene/ScoreLabel.h"
#include "screens/base/LayerBase.h"

class LayerMain : public LayerBase {
public:
    /// Scene-child tags that other code finds again.
    static constexpr int kHintGhostTag = 1000;
    static constexpr int kTeachOverlayTag = 1001;
    static constexpr int kReviveDialogTag = 1006;
    static constexpr int kPraiseBannerTag = 1007;
    /// A lifted piece stands this far above the finger that picked it up.
    static constexpr float kLiftHeight = 200;
    /// Action tag of a piece's move back to its slot.
    static constexpr int kReturnActionTag = 818;
    /// Where the score panel stands in its parent while no dialog is open.
    static constexpr engine::Vec2 kScorePanelHome{288, 1200};

    /// The running game has passed the best score that stood when it began.
    static bool isBreakingNewTop;
    /// Offer-slot positions: the constant base and the ones in use (safe-area shifted).
    static const std::array<rules::Point, rules::kSlotCount> MODE_XY_BASE;
    static std::array<rules::Point, rules::kSlotCount> MODE_XY;

    /// A new scene holding one new, set-up game layer (empty when set-up fails); the game
    /// deals from a seed drawn from the launch generator.
    static engine::RefPtr<engine::Scene> createScene();
    /// The same with the game's seed given (tests, replays, the autoplay player).
    static engine::RefPtr<engine::Scene> createScene(uint32_t gameSeed);
    /// The home screen's game: goes on with the saved game in progress when there is one
    /// that can be used, else a new game.
    static engine::RefPtr<engine::Scene> createContinuingScene();

    LayerMain();
    /// Sets up a game dealing from a seed drawn from the launch generator.
    bool init() override;
    bool init(uint32_t gameSeed);
    /// Set-up of a game that goes on from a saved one (checked already) instead of dealing.
    bool init(const progress::SavedGame& saved);
    void update(float dt) override;

    // Drag and drop: what the single-touch listener calls.
    bool onTouchBegan(engine::Touch& touch) override;
    void onTouchMoved(engine::Touch& touch) override;
    void onTouchEnded(engine::Touch& touch) override;
    void onTouchCancelled(engine::Touch& touch) override;
    void onKeyReleased(engine::KeyCode key);
    /// The held piece of keyboard play, if any (desktop keys).
    const KeyboardPlay& keyboardPlay() const { return *keyboardPlay_; }

    // Pieces and the end of the game.
    void produceMode();
    bool checkGameOver();
    void ShowLayerContinue();
    void ContinueLiveSuccess();
    void ContinueLiveSkill();
    void ContinueLiveFail();
    void setOverGray();
    void showWinFullAdPreAni();
    void showWinScene();
    void RewardVideoLogic();
    void resetGame();
    void clearAllModeBoxs();
    /// The SDK's rewarded-video handler: only publishes the result (any thread). It touches
    /// no scene, so it stays registered when the scene goes.
    static void onRewardVideoAdResult(bool success, int rewardId);

    // Scene furniture.
    void openStartAni();
    void EndActionStart();
    void addTeach2();
    void menuPauseCallback(engine::Node* sender, engine::TouchEventType type);
    void showLayerPause();
    void ScoreMoveRight();

    // The game in progress on disk. It is written whenever the board has settled (clearing
    // over, every point credited) and again on the moments below, always as it last settled,
    // so a process killed mid-clearing goes on from before that drop. The writes run on the
    // record's own thread; the moments after which the process may end wait for them.
    /// Writes the game as it last settled (once the scene is on the stage: until then the
    /// scene it replaces may still be writing the record).
    void saveProgress();
    /// Waits until the last save or removal of the game is on disk; false (logged) on failure.
    bool flushProgress();
    /// Going to the background saves the game and waits for it: the process may not come back.
    void onEnterBackground() override;
    void onEnter() override;
    /// A scene that leaves the stage finishes its writes, before the next scene's begin.
    void onExit() override;
    /// Nothing is moving: clearing over and every point credited.
    bool isSettled() const { return !clearing_.clearing && pendingPoints_ == 0; }
    /// The game as it last settled (what saveProgress writes).
    const progress::SavedGame& settledGame() const { return settled_; }

    // Scoring display.
    void addShowScore(int32_t points, rules::Point position);
    void funcScoreDelay(engine::Node* popup, int32_t points);
    void addShowAchieveRate(const char* bannerFile);
    void addDisLineSound(int32_t lines);
    void updateShowScore();

    /// Puts these colours on the board (shadows stay), as the tutorial boards do; for tests,
    /// replays and tools that start from a given position.
    void setBoardColors(const std::array<int32_t, rules::kBoardCells>& colors) { setBoardFromColors(colors); }
    /// Replaces the offered pieces by these ids (kNoPiece leaves a slot empty), then runs the
    /// end-of-game check as a new set does.
    void replaceOffer(const rules::Offer& offer);

    // What tests, the autoplay player and the dialogs read.
    const rules::Board& board() const { return board_; }
    const ObjJewel& jewel(rules::CellPos cell) const {
        return *jewels_[static_cast<size_t>(rules::cellIndex(cell))];
    }
    ObjMode* slot(int32_t i) const { return slots_[static_cast<size_t>(i)].get(); }
    /// Piece ids in the slots (kNoPiece for an empty one).
    rules::Offer currentOffer() const;
    /// Where slot i's piece waits (with its centring offset, none in the tutorial).
    rules::Point slotHome(int32_t i) const { return slotHome_[static_cast<size_t>(i)]; }
    const rules::BoardGeometry& geometry() const { return geometry_; }
    bool isDragging() const { return dragging_; }
    bool isClearing() const { return clearing_.clearing; }
    int32_t clearingTick() const { return clearing_.tickCount; }
    bool isLocked() const { return locked_; }
    bool wasReviveOffered() const { return reviveOffered_; }
    int32_t shownScore() const { return shownScore_; }
    int32_t shownBest() const { return shownBest_; }
    int32_t frameCount() const { return frameCounter_; }
    /// The flash, shake, streak and board-clear effects of this scene.
    ClearFeel* clearFeel() const { return clearFeel_.get(); }
    /// The jewels, and the bursts of cleared cells, each in the layer's own space.
    engine::Node* boardLayer() const { return boardLayer_.get(); }
    engine::Node* burstLayer() const { return burstLayer_.get(); }
    /// The seed the running game deals from, and where its generator stands now.
    uint32_t gameSeed() const { return gameSeed_; }
    const PortableRandom& dealRandom() const { return dealRandom_; }
    /// The running game's proof so far; only a game begun after the tutorial has one.
    const std::optional<rules::GameProof>& proof() const { return proof_; }

protected:
    /// The game plays by keys itself (KeyboardPlay) rather than focusing buttons.
    void onLayerKey(engine::KeyCode) override {}

private:
    /// Set-up shared by new and continued games: the screen base, the UI file, the widgets.
    bool setUpFrame();
    /// Set-up after the game is in place: score display, sound, banner, rating, frame step.
    void finishSetUp();
    void setBg();
    void addJewels();
    void setBoardFromColors(const std::array<int32_t, rules::kBoardCells>& colors);
    void addTeachOverlay(const char* file);
    /// The tutorial's last board is on show: its tip, and no celebration when it empties.
    void showLastTutorialTip();
    void removeTeachOverlay();
    void removePraiseBanners();
    bool boardEmpty() const;
    void findWidgets();
    void shiftForSafeArea();
    void liftStartBanner();
    void placePiece(int32_t slot, int32_t pieceId, int32_t colorId);
    /// The pieces in the colours of this game's colour base, or in the given colours.
    void placeOffer(const rules::Offer& offer);
    void placeOffer(const rules::Offer& offer, const std::array<int32_t, rules::kSlotCount>& colors);
    rules::GenerationInput generationInput() const;

    // Drag and drop helpers.
    void liftPiece(int32_t slot);
    void returnPiece(bool animated);
    /// Runs the rules' preview for the lifted piece and shows its shadows and lit cells.
    void refreshPreview();
    /// The jewel under a piece's cell when the piece's (0, 0) stands on `anchor` (on the board).
    ObjJewel& jewelUnder(rules::CellPos anchor, const RowColData& cell);
    /// Jewels that showed a preview look as their cells again.
    void resetPreviewLooks();
    /// The same, and then the board's preview and line shadows on the jewels when asked.
    void showPreviewLooks(bool withBoardShadows);
    /// The board's preview and line shadows on the jewels.
    void showBoardShadows();
    void showTouchModeDisStep(bool withBoard);
    /// Shows a drop the rules committed: jewels, points, praise, sounds, the next set.
    void showDrop(const rules::DropEvent& drop);
    void updateEngine();
    void endOfClearing();
    void endIfNothingFits();
    void creditCells(int32_t cells);
    void applyNewBest();
    /// The game has passed a best that was more than nothing: the badge replaces the crown.
    bool announcesNewBest() const;
    void showNewBestBadge();
    void startDealing(uint32_t gameSeed);
    void recordDeal();

    // The game in progress (LayerMainProgress.cpp).
    /// At a settle point: remembers the game as it stands and writes it.
    void saveIfSettled();
    progress::SavedGame snapshot() const;
    void installSavedGame(const progress::SavedGame& saved);
    /// The easy phase's inputs as they stand in the player state (taken when a game begins).
    static rules::EasyRule easyInputsNow();

    rules::Board board_;
    // The game's own generator: the colours and every set, so a seed deals the same game
    // everywhere; what is only presentation draws from the launch generator instead.
    uint32_t gameSeed_ = 0;
    PortableRandom dealRandom_{0};
    std::optional<rules::GameProof> proof_;
    std::array<std::unique_ptr<ObjJewel>, rules::kBoardCells> jewels_;
    std::array<engine::RefPtr<ObjMode>, rules::kSlotCount> slots_;
    std::array<rules::Point, rules::kSlotCount> slotHome_{};
    rules::BoardGeometry geometry_;
    rules::ClearingSequence clearing_;
    rules::TickTimer tickTimer_;
    uint64_t litBits_ = 0;
    /// The best score that stood when this game began: with none yet, passing it is no news.
    int32_t bestAtStart_ = 0;
    engine::RefPtr<ClearFeel> clearFeel_;
    // The jewels below the pieces, and the bursts of cleared cells above them: one node each,
    // so that a shake moves the board alone.
    engine::RefPtr<engine::Node> boardLayer_;
    engine::RefPtr<engine::Node> burstLayer_;
    int32_t draggedSlot_ = 0;
    engine::Vec2 lastTouch_;
    bool dragging_ = false;
    rules::CellPos anchor_{};
    bool locked_ = false;
    int32_t shownBest_ = 0;
    int32_t shownScore_ = 0;
    int32_t countStep_ = 1;
    int32_t frameCounter_ = 0;
    bool reviveOffered_ = false;
    /// The tutorial's last board is showing and no clear has ended on it yet: it is made to be
    /// emptied by its first drop, which is no feat to celebrate (the boards before it empty
    /// without a word too).
    bool onTutorialBoard_ = false;
    int32_t scoreAtRevive_ = 0;
    /// The revive dialog or its video is awaited: the offer is not decided yet.
    bool reviveAwaited_ = false;
    /// The easy phase's fixed inputs for this game (the revive state is kept above).
    rules::EasyRule easy_;
    /// Line bonuses shown but not credited yet.
    int32_t pendingPoints_ = 0;
    /// Counts the games of this scene; a popup of an earlier game credits nothing.
    int32_t gameNumber_ = 0;
    progress::SavedGame settled_;
    progress::GameRecord record_;

    engine::Node* nodeUiTop_ = nullptr;
    engine::Node* nodeUiMid_ = nullptr;
    engine::Node* nodeUiDown_ = nullptr;
    ScoreLabel bestLabel_;
    ScoreLabel scoreLabel_;
    engine::Node* scorePanel_ = nullptr;
    engine::Node* imageTop_ = nullptr;
    engine::Node* startNode_ = nullptr;
    engine::Timeline* startTimeline_ = nullptr;  // owned by the start node
    engine::Node* badge_ = nullptr;
    engine::Timeline* badgeTimeline_ = nullptr;  // owned by the badge
    engine::Node* easyIndicator_ = nullptr;
    engine::RefPtr<engine::KeyboardListener> keyListener_;
    std::unique_ptr<KeyboardPlay> keyboardPlay_;
};
