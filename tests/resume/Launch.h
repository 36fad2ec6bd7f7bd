#pragma once
// One launch of the game as a relaunched process sees it: a fresh engine and player state, the
// records in a directory that outlives the launch, the home screen, and its play button.
// Also the small pipe protocol the forked launches report through.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/game/FakeSdk.h"
#include "fixtures/game/HeadlessStage.h"
#include "puzzle/scene/LayerMain.h"

namespace resumetest {

/// A launched game on the home screen. The remote configuration answers true and 600, a
/// rewarded video is always ready and always watched, and the tutorial counts as done.
class Launch {
public:
    Launch(const std::filesystem::path& records, uint32_t launchSeed);
    Launch(const Launch&) = delete;
    Launch& operator=(const Launch&) = delete;

    /// Taps the home screen's play button; the game scene that follows, or null.
    LayerMain* pressPlay();

    HeadlessStage& stage() { return *stage_; }

private:
    void stepUndrawn();

    ScopedFakeSdk sdk_;
    std::optional<HeadlessStage> stage_;
};

/// Runs `body` in a forked child whose reports go to the returned read end; the child ends
/// with _exit(0) after the body. The pid comes back in `child`.
int forkReporting(pid_t& child, const std::function<void(int reports)>& body);

/// One length-prefixed message.
void sendMessage(int fd, const std::string& bytes);
/// Every whole message up to the end of the pipe (a cut last one is dropped).
std::vector<std::string> readMessages(int fd);

/// A private directory (removed by the destructor); also the temporary directory of the forked
/// launches, so the stages of killed children are cleaned up with it.
class ScratchRoot {
public:
    ScratchRoot();
    ~ScratchRoot();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::optional<std::string> previousTmp_;
};

}  // namespace resumetest
