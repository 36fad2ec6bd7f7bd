// soak: the autoplay player plays many seeded games of the real game scene headless while the
// app is disturbed at random: sent to the background and back (also mid-drag), paused and resumed
// or restarted, the back key pressed, rewarded videos that succeed, fail or never answer, the
// music record rewritten. After every finished game, once the result screen has saved, both
// record files must parse and hold the best score seen.
//   soak [--games N] [--seed S] [--max-seconds T] [--content DIR]
// Exit status 0 when every check held (a run cut short by --max-seconds says so and still passes).

#include <sys/resource.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "app/ADsControl.h"
#include "app/shell/AppShell.h"
#include "data/RecordStore.h"
#include "data/uiData.h"
#include "data/uiRms.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/headless/HeadlessHost.h"
#include "fixtures/game/FakeSdk.h"
#include "puzzle/autoplay/AutoPlayer.h"
#include "puzzle/scene/LayerMain.h"
#include "screens/LayerPauseGame.h"
#include "screens/LayerRate.h"
#include "screens/base/uiTools.h"

namespace {

struct Arguments {
    int games = 200;
    int seed = 1;
    int maxSeconds = 0;  // 0: no limit
    std::string content = SL_CONTENT_DIR;
};

bool parseNumber(std::string_view text, int& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size() && out >= 0;
}

bool parse(int argc, char** argv, Arguments& args) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i + 1 >= argc) return false;
        const std::string_view value = argv[++i];
        const bool ok = arg == "--games"         ? parseNumber(value, args.games)
                        : arg == "--seed"        ? parseNumber(value, args.seed)
                        : arg == "--max-seconds" ? parseNumber(value, args.maxSeconds)
                        : arg == "--content"     ? (args.content = value, true)
                                                 : false;
        if (!ok) return false;
    }
    return true;
}

long peakRssKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// What the disturbances did, for the progress lines and the summary.
struct Counts {
    int backgrounds = 0;
    int pauses = 0;
    int restarts = 0;
    int backKeys = 0;
    int musicWrites = 0;
    int videosSucceeded = 0;
    int videosFailed = 0;
    int videosUnanswered = 0;
    int stuckGames = 0;  // locked after an unanswered video: the player started over
    int hungGames = 0;   // locked with no video left unanswered: a fault of the game
};

// Disturbs the running game at random, frame by frame. Main thread only, except `answerVideo`,
// which the SDK seam calls on the main thread too (the answer itself comes from an SDK thread).
class Disturber {
public:
    Disturber(unsigned seed, AppShell& shell, engine::HeadlessHost& host) : random_(seed), shell_(shell), host_(host) {}

    void onFrame() {
        if (liftAt_) {
            host_.touchUp(*liftAt_);
            liftAt_.reset();
            return;
        }
        if (awayFrames_ > 0) {
            if (--awayFrames_ == 0) {
                uiData::timeBackGround += chance(4) ? 60 : 5;
                shell_.willEnterForeground();
            }
            return;
        }
        LayerMain* game = autoplay::AutoPlayer::runningGame();
        if (!game) return;
        if (pauseFrames_ > 0) {
            if (--pauseFrames_ == 0) closePause(*game);
            return;
        }
        // A restart may wait behind the ad overlay; the pause dialog leaves by itself then.
        if (pauseDialog(*game)) return;
        if (leaveIfStuck(*game)) return;
        // The rating prompt comes over a new game after the third finished one; a player
        // answers it ("later" mostly).
        if (LayerRate* rate = childOf<LayerRate>(*game)) {
            tapButton(*rate, chance(4) ? "Button_6" : "Button_0");
            return;
        }
        if (chance(900)) {
            ++counts_.backgrounds;
            shell_.didEnterBackground();
            awayFrames_ = 1 + static_cast<int>(random_() % 30);
        } else if (chance(1500) && !game->isLocked() && !game->isClearing() && !game->isDragging()) {
            game->showLayerPause();
            if (pauseDialog(*game)) {
                ++counts_.pauses;
                // Answered within a frame or two, before the autoplay finger touches beside it.
                pauseFrames_ = 1 + static_cast<int>(random_() % 2);
            }
        } else if (chance(3000)) {
            ++counts_.backKeys;
            game->onKeyReleased(engine::KeyCode::Back);
        } else if (chance(2000)) {
            ++counts_.musicWrites;
            uiData::PlayerName = std::string(random_() % 12, 'p');
            uiRms::writeMusicRMS({.music = chance(2), .effects = chance(2)});
        }
    }

    // The SDK was asked for a rewarded video: answer success, failure, or nothing at all.
    void answerVideo(int rewardId) {
        const unsigned roll = random_() % 100;
        videoLeftUnanswered_ = roll >= 90;
        if (roll < 45) {
            ++counts_.videosSucceeded;
            FakeSdk::deliverRewardFromSdkThread(true, rewardId);
        } else if (roll < 90) {
            ++counts_.videosFailed;
            FakeSdk::deliverRewardFromSdkThread(false, rewardId);
        } else {
            ++counts_.videosUnanswered;
        }
    }

    bool chance(unsigned oneIn) { return random_() % oneIn == 0; }
    const Counts& counts() const { return counts_; }

private:
    template <typename Dialog>
    static Dialog* childOf(LayerMain& game) {
        for (const auto& child : game.children()) {
            if (auto* dialog = dynamic_cast<Dialog*>(child.get())) return dialog;
        }
        return nullptr;
    }
    static LayerPauseGame* pauseDialog(LayerMain& game) { return childOf<LayerPauseGame>(game); }

    // Touches the named button's centre now and lifts on the next frame.
    void tapButton(engine::Node& dialog, std::string_view name) {
        engine::Node* button = uiTools::seekNodeByName(&dialog, name);
        if (!button) return;
        const engine::Size size = button->contentSize();
        const engine::Vec2 centre = button->convertToWorldSpace({size.width / 2, size.height / 2});
        host_.touchDown(centre);
        liftAt_ = centre;
    }

    // Resume, restart, or flip the sound switch and stay a little longer. The buttons' handlers
    // are called as a touch would (began, then ended): the autoplay finger, still moving, would
    // otherwise close the dialog first by touching beside its buttons.
    void closePause(LayerMain& game) {
        LayerPauseGame* pause = pauseDialog(game);
        if (!pause) return;
        using Handler = void (LayerPauseGame::*)(engine::Node*, touchType);
        Handler handler = &LayerPauseGame::menuCloseCallback;
        if (chance(5)) {
            handler = &LayerPauseGame::menuSoundCallback;
            pauseFrames_ = 10;
        } else if (chance(3)) {
            ++counts_.restarts;
            handler = &LayerPauseGame::menuResetCallback;
        }
        (pause->*handler)(nullptr, touchType::Began);
        (pause->*handler)(nullptr, touchType::Ended);
    }

    // A video that never answers leaves the game locked with the pause button ignored, waiting
    // for the answer as it must; a player would close the app and start again, so the soak starts
    // a new game scene. Locked as long without such a video, the game itself hangs: a failure.
    bool leaveIfStuck(LayerMain& game) {
        if (&game != lastGame_) {
            lastGame_ = &game;
            videoLeftUnanswered_ = false;
        }
        const bool waiting = game.isLocked() && !game.isClearing() && game.wasReviveOffered() &&
                             !game.getChildByTag(LayerMain::kReviveDialogTag) && game.children().size() == lockedChildren_;
        lockedFrames_ = waiting ? lockedFrames_ + 1 : 0;
        lockedChildren_ = game.children().size();
        if (lockedFrames_ < kStuckFrames) return false;
        lockedFrames_ = 0;
        if (videoLeftUnanswered_) {
            ++counts_.stuckGames;
        } else {
            ++counts_.hungGames;
            std::fprintf(stderr, "soak: a game stayed locked for %d frames with no video left unanswered\n",
                         kStuckFrames);
        }
        videoLeftUnanswered_ = false;
        engine::Director::shared().replaceScene(LayerMain::createScene());
        return true;
    }

    // Longer than the grey-out, the ad overlay and the way to the result screen together.
    static constexpr int kStuckFrames = 900;

    std::mt19937 random_;
    AppShell& shell_;
    engine::HeadlessHost& host_;
    std::optional<engine::Vec2> liftAt_;
    Counts counts_;
    int awayFrames_ = 0;
    int pauseFrames_ = 0;
    int lockedFrames_ = 0;
    size_t lockedChildren_ = 0;
    // The game scene last seen, compared only, and whether its last video request went unanswered.
    const LayerMain* lastGame_ = nullptr;
    bool videoLeftUnanswered_ = false;
};

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The result screen saves when its count-up ends; watch it (as a player does) until
// "engine_ui_rms" holds exactly the state in memory, for at most 20 s of frames.
bool resultScreenSaves(engine::HeadlessHost& host) {
    engine::Director& director = engine::Director::shared();
    const std::string path = RecordStore::pathFor(uiRms::kEngineRecord);
    for (int frame = 0; frame < 60 * 20; ++frame) {
        if (frame % 10 == 0 && fileBytes(path) == uiRms::encodeRMS()) return true;
        director.setRenderer(nullptr);
        director.step(engine::HeadlessHost::kStep);
        director.setRenderer(&host.renderer());
    }
    return false;
}

// Both record files parse, have their sizes, and "engine_ui_rms" holds the best score seen.
bool recordsHoldBest(int32_t bestSeen, std::string& problem) {
    const auto engineSize = std::filesystem::file_size(RecordStore::pathFor(uiRms::kEngineRecord));
    if (engineSize != uiRms::kEngineRecordSize) {
        problem = "engine_ui_rms has " + std::to_string(engineSize) + " bytes";
        return false;
    }
    const std::string name = uiData::PlayerName;
    if (!uiRms::readRMS()) {
        problem = "engine_ui_rms does not parse";
        return false;
    }
    if (uiData::highScore != bestSeen) {
        problem = "engine_ui_rms holds best " + std::to_string(uiData::highScore) + ", seen " +
                  std::to_string(bestSeen);
        return false;
    }
    if (RecordStore::isExis(uiRms::kMusicRecord) && (!uiRms::readMusicRMS() || uiData::PlayerName != name)) {
        problem = "music_rms does not parse or lost the player name";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    if (!parse(argc, argv, args)) {
        std::fprintf(stderr, "usage: soak [--games N] [--seed S] [--max-seconds T] [--content DIR]\n");
        return 2;
    }
    engine::setLogSink([](engine::LogLevel level, std::string_view tag, std::string_view text) {
        if (level >= engine::LogLevel::Error) {
            std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(tag.size()), tag.data(),
                         static_cast<int>(text.size()), text.data());
        }
    });
    auto& files = engine::FileUtils::shared();
    files.setContentRoot(args.content);
    files.addSearchPath("res");
    // Memory-backed when the machine has it: the soak checks what is written, not the disk.
    std::error_code noShm;
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", noShm) ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string scratch = (base / "sl_soak_XXXXXX").string();
    if (!mkdtemp(scratch.data())) return 1;
    files.setWritablePath(scratch + "/");

    auto host = engine::HeadlessHost::create({.screen = {720, 1280}, .frameScale = 0.25f});
    if (!host) return 1;
    engine::Director::shared().setDesignResolution(720, 1280, engine::ResolutionPolicy::ExactFit);

    int failures = 0;
    int played = 0;
    int reached = 0;
    int32_t bestSeen = 0;
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    {
        ScopedFakeSdk sdk;
        AppShell shell(false);
        Disturber disturber(static_cast<unsigned>(args.seed), shell, *host);
        sdk->setAnswer("getRemoteConfigBoolean", "(Ljava/lang/String;)Z", true);
        sdk->setAnswer("hasFull", "(Ljava/lang/String;)Z", true);
        sdk->setOnCall([&](const SdkCall& call) {
            if (call.method != "showRewardAd" || call.arguments.size() < 2) return;
            if (const int* id = std::get_if<int>(&call.arguments[1])) disturber.answerVideo(*id);
        });
        autoplay::AutoPlayer player(*host, {.frameLimit = 60 * 60 * 20,
                                            .freshPlayer = false,
                                            .rewardWait = std::chrono::milliseconds(0),
                                            .onFrame = [&](LayerMain&, int32_t) { disturber.onFrame(); }});
        const int progressEvery = std::max(1, args.games / 50);
        for (; played < args.games; ++played) {
            if (args.maxSeconds > 0 && elapsed() > args.maxSeconds) break;
            sdk->setAnswer("hasRewardAd", "()Z", disturber.chance(5) ? false : true);
            const autoplay::GameReport report = player.playGame(static_cast<uint32_t>(args.seed + played));
            sdk->clearCalls();
            reached += report.reachedResult;
            bestSeen = std::max(bestSeen, uiData::highScore);
            std::string problem;
            if (report.reachedResult && !resultScreenSaves(*host)) {
                ++failures;
                std::fprintf(stderr, "soak: game %d (seed %d): the result screen never saved\n", played,
                             args.seed + played);
            } else if (report.reachedResult && !recordsHoldBest(bestSeen, problem)) {
                ++failures;
                std::fprintf(stderr, "soak: game %d (seed %d): %s\n", played, args.seed + played, problem.c_str());
            }
            if ((played + 1) % progressEvery == 0 || played + 1 == args.games) {
                const Counts& c = disturber.counts();
                std::printf("soak: %d/%d games, %.1f s, %.2f games/s, best %d, peak RSS %ld KB | background %d, "
                            "pause %d, restart %d, back %d, music writes %d, videos %d ok %d failed %d unanswered, "
                            "%d stuck after unanswered videos, %d hung\n",
                            played + 1, args.games, elapsed(), (played + 1) / elapsed(), bestSeen, peakRssKilobytes(),
                            c.backgrounds, c.pauses, c.restarts, c.backKeys, c.musicWrites, c.videosSucceeded,
                            c.videosFailed, c.videosUnanswered, c.stuckGames, c.hungGames);
                std::fflush(stdout);
            }
        }
        failures += disturber.counts().hungGames;
        engine::Director::shared().reset();
    }
    std::printf("soak: %d games played (%d to the result screen) in %.1f s, %d failed checks%s\n", played, reached,
                elapsed(), failures, played < args.games ? ", cut short by --max-seconds" : "");
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    return failures == 0 ? 0 : 1;
}
