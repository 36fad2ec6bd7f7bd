#pragma once
// The moves a screen asks for whose targets are built on top of the screens: a new game scene
// and the leaderboard dialog. The game installs the navigator that knows them at start-up.

#include <functional>
#include <memory>

#include "engine/core/Node.h"

class Navigator {
public:
    virtual ~Navigator() = default;

    /// Replaces the running scene by a new game.
    virtual void newGame() = 0;
    /// Replaces the running scene by the saved game in progress, or a new game when there is
    /// none that can be used.
    virtual void continueGame() = 0;
    /// Opens the weekly leaderboard dialog over `screen`; `onClosed` runs when the player closes
    /// it while it is still over that screen.
    virtual void openLeaderboard(engine::Node* screen, std::function<void()> onClosed) = 0;

    /// The installed navigator; before any install, one that only logs what it was asked.
    static Navigator& shared();
    /// Replaces the installed navigator (null puts the logging one back).
    static void install(std::unique_ptr<Navigator> navigator);
};
