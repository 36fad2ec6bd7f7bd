#pragma once
// Plays whole games of the real game scene through the headless backend: synthetic touches
// frame by frame along the same path a finger takes, the revive dialog answered by a tap.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/headless/HeadlessHost.h"
#include "puzzle/rules/GameProof.h"
#include "puzzle/rules/RulesGame.h"

class LayerMain;

namespace autoplay {

/// How the player plays.
struct PlayOptions {
    /// Tap "watch video" when the revive is offered (else "no thanks").
    bool acceptRevive = true;
    /// Frames of finger movement from the slot to the target.
    int32_t dragFrames = 8;
    /// Frames to wait before each drag: a slow player lets the points popups end first.
    int32_t pauseFrames = 0;
    /// A game that has not reached the result screen after this many frames is abandoned.
    int32_t frameLimit = 60 * 60 * 30;
    /// Draw every n-th frame (1 = all, 0 = none): the scene steps the same either way, and
    /// drawing is most of the cost of a headless frame.
    int32_t drawEvery = 0;
    /// Start each game from a new player's state (best 0, no games finished), so that the seed
    /// alone decides it; a soak keeps the state to watch the best score across games.
    bool freshPlayer = true;
    /// Wait before each drop until the board has settled (clearing over and the line bonus
    /// credited), so the game does not depend on how fast the player is: a game stopped and
    /// resumed at any drop then plays on as it would have.
    bool settleBeforeDrop = false;
    /// Stop after this many drops, once the board has settled (0: play to the result screen).
    int32_t dropLimit = 0;
    /// How long to wait for the SDK's rewarded-video answer before the next frame.
    std::chrono::milliseconds rewardWait{2000};
    /// Called after every frame with the running game scene (screenshots, statistics).
    std::function<void(LayerMain& game, int32_t frame)> onFrame;
};

/// What one game did.
struct GameReport {
    int32_t score = 0;
    std::vector<rules::Move> moves;
    rules::Board finalBoard;
    bool revived = false;        ///< a revive was granted and played on
    bool reviveOffered = false;  ///< the revive dialog was shown
    bool reachedResult = false;  ///< the result screen came
    int32_t frames = 0;
    /// The proof the game recorded, as it stood when the game scene last ran.
    std::optional<rules::GameProof> proof;
    /// rules::gameHash of the moves and the final board.
    uint64_t hash() const { return rules::gameHash(moves, finalBoard); }
};

/// Drives the running game scene. Main thread; the caller owns the host, the content set-up
/// and the SDK behind the seam.
class AutoPlayer {
public:
    AutoPlayer(engine::HeadlessHost& host, PlayOptions options = {});

    /// Resets the player state that shapes a game (best, games finished, rating prompt) unless told
    /// to keep it, seeds the game's random numbers, starts a new game scene and plays it to the
    /// result screen (or the frame limit).
    GameReport playGame(uint32_t seed);

    /// Plays the game scene that is running now (a resumed game, say) by the same rules, to
    /// the result screen, the drop limit or the frame limit; the report covers these drops only.
    GameReport playOn();

    /// The game scene now running, or null.
    static LayerMain* runningGame();

private:
    /// One drop from slot to anchor, frame by frame; false when the scene refused it.
    bool drag(LayerMain& game, const rules::Move& move);
    void step(int32_t frames = 1);
    bool answerReviveDialog(LayerMain& game);

    engine::HeadlessHost& host_;
    PlayOptions options_;
    int32_t frames_ = 0;
};

}  // namespace autoplay
