#include "screens/base/Navigator.h"

#include "engine/core/Log.h"

namespace {

// Stands in until the game installs its own, so a screen shown on its own never crashes.
class UnsetNavigator final : public Navigator {
public:
    void newGame() override { report("a new game"); }
    void continueGame() override { report("the game in progress"); }
    void openLeaderboard(engine::Node*, std::function<void()>) override { report("the leaderboard"); }

private:
    static void report(const char* what) {
        engine::logFormat(engine::LogLevel::Warning, "main", "no navigator installed: %s is not shown", what);
    }
};

std::unique_ptr<Navigator>& installed() {
    static std::unique_ptr<Navigator> navigator = std::make_unique<UnsetNavigator>();
    return navigator;
}

}  // namespace

Navigator& Navigator::shared() {
    return *installed();
}

void Navigator::install(std::unique_ptr<Navigator> navigator) {
    installed() = navigator ? std::move(navigator) : std::make_unique<UnsetNavigator>();
}
