// autoplay: plays seeded games of the real game scene headless, through synthetic touches.
//   autoplay [--games N] [--seed S] [--decline] [--content DIR] [--quiet] [--shots DIR] [--tutorial]
// Prints one line per game (seed, score, moves, frames, revive, hash) and a summary. The SDK
// behind the seam is the desktop stand-in (its rewarded video is watched at once). With
// --shots, the first game is drawn at full size and DIR gets drag.png (a piece being dragged)
// and clear.png (lines exploding), both after the game's first thousand frames, and with
// --tutorial (the first game starts on the tutorial boards) teach.png; also hint.png (the
// ghost of the last possible placement) and gameover.png (the grey-out).

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/sdk/DesktopSdk.h"
#include "data/uiData.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/headless/HeadlessHost.h"
#include "puzzle/autoplay/AutoPlayer.h"
#include "puzzle/scene/LayerMain.h"

namespace {

// With the defaults, seeds 1 to 20 are played.
struct Arguments {
    int games = 20;
    unsigned seed = 1;
    bool decline = false;
    bool quiet = false;
    bool tutorial = false;
    std::string content = SL_DEFAULT_CONTENT_ROOT;
    std::string shots;
};

// Saves the two frames --shots asks for.
class ShotTaker {
public:
    ShotTaker(engine::HeadlessHost& host, std::string dir) : host_(host), dir_(std::move(dir)) {}
    // Meant to be called once per frame, because the counters below measure time in calls. Each
    // picture has its own flag and is taken at the first frame that fits; the flags are not
    // cleared between games.
    void operator()(LayerMain& game, int32_t frame) {
        // Length of the current drag in frames, counted even before kFirstFrame. A drag that
        // begins at frame 990 stands at 11 by frame 1000, past the 6 wanted below, so the picture
        // waits for a later drag.
        dragFrames_ = game.isDragging() ? dragFrames_ + 1 : 0;
        if (!teachSaved_ && frame >= kTeachFrame && game.getChildByTag(LayerMain::kTeachOverlayTag)) {
            teachSaved_ = save("teach.png");
        }
        // The tutorial check has to stay above this return, since it may fire from frame 70 on.
        if (frame < kFirstFrame) return;
        if (!dragSaved_ && dragFrames_ == 6) dragSaved_ = save("drag.png");
        if (!clearSaved_ && game.isClearing() && game.clearingTick() == 3) clearSaved_ = save("clear.png");
        if (!hintSaved_ && !game.isDragging() && game.getChildByTag(LayerMain::kHintGhostTag)) {
            hintSaved_ = save("hint.png");
        }
        // A locked board with the revive dialog on it does not count. A single unlocked frame, or
        // one with the dialog, starts the count of 150 again.
        const bool greying = game.isLocked() && !game.getChildByTag(LayerMain::kReviveDialogTag);
        lockedFrames_ = greying ? lockedFrames_ + 1 : 0;
        if (!overSaved_ && lockedFrames_ == kGreyFrames) overSaved_ = save("gameover.png");
    }

private:
    static constexpr int32_t kFirstFrame = 1000;
    static constexpr int32_t kTeachFrame = 70;
    static constexpr int32_t kGreyFrames = 150;
    // Returns true even when the file could not be written: the failure is printed once and not
    // tried again on each later frame.
    bool save(const char* name) {
        const std::string path = dir_ + "/" + name;
        const bool saved = host_.saveScreenshot(path);
        std::printf("%s %s\n", saved ? "saved" : "could not save", path.c_str());
        return true;
    }
    engine::HeadlessHost& host_;
    std::string dir_;
    int32_t dragFrames_ = 0;
    bool dragSaved_ = false;
    bool clearSaved_ = false;
    bool teachSaved_ = false;
    bool hintSaved_ = false;
    bool overSaved_ = false;
    int32_t lockedFrames_ = 0;
};

// Accepts only text that is a number from start to end. "12x" stops before the x, while empty text
// and values too large for an int give an error. "-3" parses but is refused by the last test, with
// out already changed, so use out only on true.
bool parseNumber(const char* text, int& out) {
    const std::string_view view(text);
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), out);
    return error == std::errc() && end == view.data() + view.size() && out >= 0;
}

bool parse(int argc, char** argv, Arguments& args) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        int number = 0;
        // The index moves on only when the name matches and a value follows. If that value is no
        // number, no later branch matches "--games" either, so parsing ends in the final else and
        // fails.
        if (arg == "--games" && hasValue && parseNumber(argv[++i], number)) {
            args.games = number;
        } else if (arg == "--seed" && hasValue && parseNumber(argv[++i], number)) {
            args.seed = static_cast<unsigned>(number);
        } else if (arg == "--content" && hasValue) {
            args.content = argv[++i];
        } else if (arg == "--decline") {
            args.decline = true;
        } else if (arg == "--shots" && hasValue) {
            args.shots = argv[++i];
        } else if (arg == "--tutorial") {
            args.tutorial = true;
        } else if (arg == "--quiet") {
            args.quiet = true;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    if (!parse(argc, argv, args)) {
        std::fprintf(stderr,
                     "usage: autoplay [--games N] [--seed S] [--decline] [--content DIR] [--quiet] [--shots "
                     "DIR] [--tutorial]\n");
        return 2;
    }
    if (args.quiet) {
        engine::setLogSink([](engine::LogLevel level, std::string_view tag, std::string_view text) {
            if (level >= engine::LogLevel::Error) {
                // A string_view need not end in a null character, so the lengths are passed along
                // with the pointers.
                std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(tag.size()), tag.data(),
                             static_cast<int>(text.size()), text.data());
            }
        });
    }
    auto& files = engine::FileUtils::shared();
    files.setContentRoot(args.content);
    files.addSearchPath("res");
    // The game gets a scratch folder in the system's temporary directory as its writable path; it
    // is deleted after the last game.
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "shardline_autoplay";
    std::filesystem::create_directories(scratch);
    files.setWritablePath(scratch.string() + "/");

    const bool shots = !args.shots.empty();
    // Without pictures the frames are a quarter of the size each way, 180 by 320 instead of 720 by
    // 1280, which leaves far fewer pixels to draw.
    auto host = engine::HeadlessHost::create({.screen = {720, 1280}, .frameScale = shots ? 1.0f : 0.25f});
    if (!host) return 1;
    engine::Director::shared().setDesignResolution(720, 1280, engine::ResolutionPolicy::ExactFit);
    auto sdk = DesktopSdk::install();

    autoplay::PlayOptions options{.acceptRevive = !args.decline};
    if (shots) {
        std::filesystem::create_directories(args.shots);
        // The shot taker may save whichever frame it is called for, so none may go undrawn.
        options.drawEvery = 1;
        options.onFrame = ShotTaker(*host, args.shots);
    }
    autoplay::AutoPlayer player(*host, options);
    uiData::getInstance();
    uiData::teachIndex = args.tutorial ? 0 : 3;
    int reached = 0;
    long long totalScore = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int g = 0; g < args.games; ++g) {
        // Seeds run upwards from the first: --seed 5 --games 3 plays 5, 6 and 7, and --seed 6
        // --games 1 asks for the middle one alone.
        const unsigned seed = args.seed + static_cast<unsigned>(g);
        const autoplay::GameReport report = player.playGame(seed);
        reached += report.reachedResult;
        totalScore += report.score;
        std::printf("seed %u: score %d, %zu moves, %d frames, revive %s, %s, hash %016llx\n", seed,
                    report.score, report.moves.size(), report.frames,
                    report.revived ? "granted" : (report.reviveOffered ? "offered" : "none"),
                    report.reachedResult ? "result screen" : "abandoned",
                    static_cast<unsigned long long>(report.hash()));
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Both divisions are guarded, so a run of no games prints zeros for the mean.
    std::printf("%d games, %d to the result screen, mean score %.1f, %.2f games/s\n", args.games, reached,
                args.games ? static_cast<double>(totalScore) / args.games : 0.0,
                seconds > 0 ? args.games / seconds : 0.0);
    engine::Director::shared().reset();
    // With an error code passed in, a failed clean-up neither throws nor changes the exit status.
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    // Exit status 0 needs every game to reach the result screen, which holds for zero games too.
    // An abandoned game or a missing host gives 1, bad arguments give 2.
    return reached == args.games ? 0 : 1;
}
