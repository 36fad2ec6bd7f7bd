#pragma once
// The game's navigator: new games are game scenes, the leaderboard is the weekly dialog.

#include "screens/base/Navigator.h"

class GameNavigator final : public Navigator {
public:
    void newGame() override;
    void continueGame() override;
    void openLeaderboard(engine::Node* screen, std::function<void()> onClosed) override;

    /// Puts a GameNavigator behind `Navigator::shared()` (start-up, and tests that drive screens).
    static void install();
};
