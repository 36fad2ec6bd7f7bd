// Launches killed at random moments while they play and while they save: the next launch
// must go on from a whole saved game no older than the last one the killed launch had
// finished writing (or start a new game when the last game had ended), and the best score
// must never go down.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include "data/RecordStore.h"
#include "data/uiData.h"
#include "engine/core/Director.h"
#include "puzzle/autoplay/AutoPlayer.h"
#include "puzzle/progress/GameRecord.h"
#include "puzzle/rules/Offer.h"
#include "tests/resume/Launch.h"
#include "engine/core/FileUtils.h"

namespace resumetest {
namespace {

// The catalogue the game ships, loaded as a launch loads it.
ShapeCatalogue shippedCatalogue(const std::filesystem::path& scratch) {
    auto& files = engine::FileUtils::shared();
    files.setContentRoot(SL_CONTENT_DIR);
    files.clearSearchPaths();
    files.addSearchPath("res");
    files.setWritablePath(scratch.string() + "/");
    uiData::resetForTests();
    ShapeCatalogue catalogue = uiData::getInstance()->modeShapes;
    uiData::resetForTests();
    return catalogue;
}

std::optional<std::string> recordBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What a launch reports, after the game it plays right after the play button: every record it
// finds written, and every settled game its scene hands to the record's writer. The writer
// works on a thread of its own and only its newest request waits, so a handed game may never
// reach the file (a game's end removes the record before its last save is written).
constexpr char kWritten = 'W';
constexpr char kHanded = 'H';

// The launch, until it is killed. `saveEveryFrame` saves on top of the game's own saves, so
// that kills land inside writes.
[[noreturn]] void playUntilKilled(const std::filesystem::path& records, uint32_t launchSeed, bool saveEveryFrame,
                                  int out) {
    Launch launch(records, launchSeed);
    LayerMain* game = launch.pressPlay();
    if (!game) _exit(3);
    sendMessage(out, progress::encodeSavedGame(game->settledGame()));
    const std::filesystem::path path = records / "game_rms_db";
    std::optional<std::string> reported = recordBytes(path);
    std::optional<progress::SavedGame> handed;
    autoplay::PlayOptions options;
    options.onFrame = [&](LayerMain& running, int32_t) {
        if (saveEveryFrame) running.saveProgress();
        if (running.settledGame() != handed) {
            handed = running.settledGame();
            sendMessage(out, kHanded + progress::encodeSavedGame(*handed));
        }
        std::optional<std::string> now = recordBytes(path);
        if (now && now != reported) sendMessage(out, kWritten + *now);
        reported = std::move(now);
    };
    autoplay::AutoPlayer player(launch.stage().host(), options);
    for (;;) {
        player.playOn();
        // The game ended: the next one starts at once, as from the result screen.
        engine::Director::shared().replaceScene(LayerMain::createScene());
    }
}

TEST(GameCrashSafety, KilledLaunchesGoOnFromTheirLastSavedGame) {
    ScratchRoot root;
    const std::filesystem::path records = root.path() / "records";
    std::filesystem::create_directories(records);
    const std::filesystem::path path = records / "game_rms_db";
    std::filesystem::create_directories(root.path() / "parent");
    const ShapeCatalogue catalogue = shippedCatalogue(root.path() / "parent");
    ASSERT_FALSE(catalogue.empty());

    // A launch plays a few dozen drops in 60 ms of frames that are not drawn.
    constexpr int kRounds = 200;
    std::mt19937 random(4242);
    std::uniform_int_distribution<int> delayMicros(0, 60'000);
    int32_t bestSeen = 0;
    int resumedRounds = 0;
    int newGameRounds = 0;
    int killedAfterASave = 0;
    const auto started = std::chrono::steady_clock::now();
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        const std::optional<std::string> before = recordBytes(path);
        const bool saveEveryFrame = round % 2 == 1;
        pid_t child = -1;
        const int reports = forkReporting(child, [&](int out) {
            playUntilKilled(records, static_cast<uint32_t>(round + 1), saveEveryFrame, out);
        });
        ASSERT_GT(child, 0);
        // The delay counts from the launch's first report, so that kills land in play.
        std::string first;
        {
            uint32_t size = 0;
            ASSERT_EQ(read(reports, &size, 4), 4) << "the launch died before it played";
            first.resize(size);
            size_t got = 0;
            while (got < size) {
                const ssize_t n = read(reports, first.data() + got, size - got);
                ASSERT_GT(n, 0);
                got += static_cast<size_t>(n);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the launch stopped by itself, status " << status;
        std::vector<std::string> saves;
        std::vector<std::string> handedGames;
        for (std::string& message : readMessages(reports)) {
            ASSERT_FALSE(message.empty());
            const char kind = message.front();
            message.erase(0, 1);
            if (kind == kWritten) saves.push_back(std::move(message));
            else handedGames.push_back(std::move(message));
        }
        close(reports);

        // What the launch played first: the saved game it found, whole, or a new game.
        const progress::Decoded resumed = progress::decodeSavedGame(first, catalogue);
        ASSERT_TRUE(resumed.game.has_value()) << resumed.problem;
        if (before) {
            const progress::Decoded found = progress::decodeSavedGame(*before, catalogue);
            ASSERT_TRUE(found.game.has_value()) << "a torn record was left: " << found.problem;
            EXPECT_EQ(*resumed.game, *found.game) << "the launch did not go on with the saved game";
            ++resumedRounds;
        } else {
            EXPECT_EQ(resumed.game->score, 0) << "no saved game, yet the launch did not start anew";
            ++newGameRounds;
        }
        EXPECT_GE(resumed.game->best, bestSeen) << "the best score went down";
        bestSeen = std::max(bestSeen, resumed.game->best);

        // What it left: whole, and the last save it had finished or a later one.
        const std::optional<std::string> after = recordBytes(path);
        if (after) {
            const progress::Decoded left = progress::decodeSavedGame(*after, catalogue);
            ASSERT_TRUE(left.game.has_value()) << "torn record after the kill: " << left.problem;
            for (size_t i = 0; i + 1 < saves.size(); ++i) {
                EXPECT_NE(*after, saves[i]) << "the record went back to an older save";
            }
            bestSeen = std::max(bestSeen, left.game->best);
            killedAfterASave += !saves.empty();
        } else if (!saves.empty()) {
            // The record goes only when a game ends, and a game ends only after an over board
            // has settled (the next game then starts at 0): so some game handed over with or
            // after the one last written must be over or new. The next game may have played on
            // meanwhile, its first saves still on their way when a busy processor keeps the
            // writer waiting: a kill's usual loss, not a vanished record.
            const auto written = std::find(handedGames.rbegin(), handedGames.rend(), saves.back());
            // Two settles within one frame are reported as one: judge from the start then.
            const auto since = written == handedGames.rend() ? written : written + 1;
            const bool endedSince = std::any_of(handedGames.rbegin(), since, [&](const std::string& bytes) {
                const progress::Decoded handed = progress::decodeSavedGame(bytes, catalogue);
                return handed.game && (handed.game->score == 0 ||
                                       rules::checkGameOver(rules::boardFromColors(handed.game->colors), catalogue,
                                                            handed.game->pieces)
                                           .nothingFits());
            });
            EXPECT_TRUE(endedSince) << "the saved game vanished while it could still be played";
        }
        for (const std::string& save : saves) {
            if (const auto game = progress::decodeSavedGame(save, catalogue).game) {
                bestSeen = std::max(bestSeen, game->best);
            }
        }
    }
    const auto seconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count() /
        1000.0;
    std::printf("%d rounds in %.1f s: %d resumed a saved game, %d started anew, %d killed after saving; best %d\n",
                kRounds, seconds, resumedRounds, newGameRounds, killedAfterASave, bestSeen);
    EXPECT_GT(resumedRounds, kRounds / 2);
}

}  // namespace
}  // namespace resumetest
