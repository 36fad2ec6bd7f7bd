// The game scene's frame step while it is busy (lines exploding, a piece being dragged over
// the board), with and without drawing, with and without a clipped cover (a dimmed screen with
// a round hole, as the tutorial shows), on the software backend and (under a display, e.g.
// xvfb-run) on the GL ones; whole autoplay games per second; the server's replay of those
// games' proofs per second, on one core; and the reference server's weekly submissions per
// second over loopback, alone and each followed by its game's proof. Drawn frames report their
// draw calls, texture switches and render-target switches per frame.
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <memory>
#include <string_view>

#include "app/ADsControl.h"
#include "data/Tools.h"
#include "data/uiData.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShapeNode.h"
#include "fixtures/game/FakeSdk.h"
#include "fixtures/game/HeadlessStage.h"
#include "fixtures/server/GameClient.h"
#include "fixtures/server/ServerHarness.h"
#include "puzzle/autoplay/AutoPlayer.h"
#include "puzzle/rules/ProofReplay.h"
#include "puzzle/scene/LayerMain.h"
#include "server/SqliteStore.h"
#include "server/WeekKey.h"

namespace {

// Every cell filled in a checker of colours except the right-hand column.
std::array<int32_t, rules::kBoardCells> busyBoard() {
    std::array<int32_t, rules::kBoardCells> colors{};
    for (int32_t i = 0; i < rules::kBoardCells; ++i)
        colors[static_cast<size_t>(i)] = i % 8 == 7 ? 0 : 1 + i % 6;
    return colors;
}

// A running game with a blast in progress and a piece lifted over the board.
struct BusyScene {
    BusyScene(float frameScale, bool clearFeel, engine::RendererKind renderer = engine::RendererKind::Software)
        : stage({720, 1280}, frameScale, renderer), withClearFeel(clearFeel) {
        uiData::resetForTests();
        uiData::getInstance();
        uiData::teachIndex = 3;
        Tools::seedRandom(5);
        engine::Director::shared().replaceScene(LayerMain::createScene(5));
        stage.host().step(1);
        game = autoplay::AutoPlayer::runningGame();
        game->replaceOffer({0, 26, 20});
        restartBlast();
        stage.host().touchDown({360, 235});
        stage.host().step(1);
    }
    void restartBlast() {
        game->setBoardColors(busyBoard());
        game->ContinueLiveSkill();
        // The strongest clear presentation at once: a four-line flash and shake with the
        // board-clear celebration (its words and two particle bursts) on top.
        if (withClearFeel) {
            game->clearFeel()->dropped(4);
            game->clearFeel()->boardCleared();
        }
    }
    // One frame: the finger moves a point (the preview is recomputed), the scene steps. Out of
    // line, so that an instruction count can collect inside it alone.
    [[gnu::noinline]] void frame(bool draw) {
        finger = finger == 640.0f ? 641.0f : 640.0f;
        stage.host().touchMove({360, finger - 200});
        engine::Director& director = engine::Director::shared();
        if (draw) {
            stage.host().step(1);
        } else {
            director.setRenderer(nullptr);
            director.step(engine::HeadlessHost::kStep);
            director.setRenderer(&stage.host().renderer());
        }
    }
    ScopedFakeSdk sdk;
    HeadlessStage stage;
    bool withClearFeel = false;
    LayerMain* game = nullptr;
    float finger = 640;
};

// Dims the whole canvas but for a round hole, over everything else.
void addClippedCover() {
    engine::RefPtr<engine::ShapeNode> hole = engine::ShapeNode::create();
    hole->addCircle({360, 640}, 160, {255, 255, 255, 255});
    engine::RefPtr<engine::ClippingNode> cover = engine::ClippingNode::create(hole);
    cover->setInverted(true);
    cover->setAlphaThreshold(0.5f);
    cover->addChild(engine::ColorLayer::create({0, 0, 0, 170}));
    engine::Director::shared().runningScene()->addChild(cover, 100000);
}

void runBusyFrames(benchmark::State& state, bool draw, bool clearFeel = false,
                   engine::RendererKind renderer = engine::RendererKind::Software, bool cover = false) {
    BusyScene scene(1.0f, clearFeel, renderer);
    const engine::Renderer& drawing = scene.stage.host().renderer();
    if (renderer != engine::RendererKind::Software &&
        std::string_view(drawing.backendName()) != engine::rendererKindName(renderer)) {
        state.SkipWithError("no GL renderer here (run under a display, e.g. xvfb-run -a)");
        return;
    }
    if (cover) addClippedCover();
    scene.frame(draw);
    const engine::RenderCounters before = drawing.counters();
    int frames = 0;
    for (auto _ : state) {
        scene.frame(draw);
        if (++frames % 30 == 0 && !scene.game->isClearing()) {
            state.PauseTiming();
            scene.restartBlast();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
    const engine::RenderCounters& after = drawing.counters();
    const auto perFrame = [&](std::uint64_t later, std::uint64_t earlier) {
        return static_cast<double>(later - earlier) / static_cast<double>(state.iterations());
    };
    if (draw) {
        state.counters["draws"] = perFrame(after.drawCalls, before.drawCalls);
        state.counters["own_blends"] = perFrame(after.ownBlends, before.ownBlends);
        state.counters["texture_switches"] = perFrame(after.textureSwitches, before.textureSwitches);
        state.counters["target_switches"] = perFrame(after.targetSwitches, before.targetSwitches);
        state.counters["kept_draws"] = perFrame(after.keptDraws, before.keptDraws);
        if (cover) {
            state.counters["kept_stencils"] = perFrame(after.keptStencils, before.keptStencils);
            state.counters["kept_covers"] = perFrame(after.keptCovers, before.keptCovers);
        }
    }
}

void BM_BusyFrameStep(benchmark::State& state) {
    runBusyFrames(state, false);
}
void BM_BusyFrameStepDrawn720x1280(benchmark::State& state) {
    runBusyFrames(state, true);
}
// The same frames with the clear effects running on top: read as a ratio to the one above.
void BM_BusyFrameStepDrawnWithClearFeel720x1280(benchmark::State& state) {
    runBusyFrames(state, true, true);
}
void BM_BusyFrameDrawn720x1280(benchmark::State& state, engine::RendererKind renderer, bool cover) {
    runBusyFrames(state, true, false, renderer, cover);
}
// The GL backends' frames with the clear effects: read as a ratio to the same backend's plain one.
void BM_BusyFrameDrawnWithClearFeel720x1280(benchmark::State& state, engine::RendererKind renderer) {
    runBusyFrames(state, true, true, renderer);
}

// Where whole games are played: a stage at a quarter of the screen, the tutorial done, and an
// SDK with every remote switch on whose rewarded video is always there and watched at once.
constexpr uint32_t kWarmUpSeed = 1000;

struct AutoplayStage {
    AutoplayStage() {
        sdk->setAnswer("getRemoteConfigBoolean", "(Ljava/lang/String;)Z", true);
        sdk->setAnswer("hasRewardAd", "()Z", true);
        sdk->setOnCall([](const SdkCall& call) {
            if (call.method == "showRewardAd") FakeSdk::deliverRewardFromSdkThread(true, 1);
        });
        uiData::resetForTests();
        uiData::getInstance();
        uiData::teachIndex = 3;
    }
    ScopedFakeSdk sdk;
    HeadlessStage stage{{720, 1280}, 0.25f};
};

// The stage starts with empty caches, so the first game also decodes the images and sounds and
// parses the scene files it meets; with `warm`, one game of another seed is played untimed
// first, and the games timed are what every later game costs.
void playAutoplayGames(benchmark::State& state, bool warm) {
    AutoplayStage where;
    autoplay::AutoPlayer player(where.stage.host());
    if (warm) player.playGame(kWarmUpSeed);
    uint32_t seed = 1;
    int64_t moves = 0;
    for (auto _ : state) {
        const autoplay::GameReport report = player.playGame(seed++);
        moves += static_cast<int64_t>(report.moves.size());
        benchmark::DoNotOptimize(report.score);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["moves_per_game"] = static_cast<double>(moves) / static_cast<double>(state.iterations());
    ADsControl::clearReward();
}

void BM_AutoplayGames(benchmark::State& state) {
    playAutoplayGames(state, false);
}
void BM_AutoplayGamesAfterAWarmUpGame(benchmark::State& state) {
    playAutoplayGames(state, true);
}

// Proofs of honest games played through the scene (with revives), made once for the replays.
struct RecordedGames {
    std::vector<rules::GameProof> proofs;
    std::vector<int32_t> scores;
    int64_t drops = 0;
};

const RecordedGames& recordedGames() {
    static const RecordedGames games = [] {
        AutoplayStage where;
        autoplay::AutoPlayer player(where.stage.host(), {.dragFrames = 2});
        RecordedGames recorded;
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            const autoplay::GameReport report = player.playGame(seed);
            if (!report.proof) continue;
            recorded.proofs.push_back(*report.proof);
            recorded.scores.push_back(report.score);
            recorded.drops += static_cast<int64_t>(report.proof->drops.size());
        }
        ADsControl::clearReward();
        return recorded;
    }();
    return games;
}

// What the leaderboard server does per proof: decode its text, replay it on the rules alone.
void BM_VerifyProofs(benchmark::State& state) {
    const RecordedGames& games = recordedGames();
    const ShapeCatalogue& catalogue = uiData::getInstance()->modeShapes;
    std::vector<std::string> texts;
    for (const rules::GameProof& proof : games.proofs) texts.push_back(proof.toText());
    size_t next = 0;
    int64_t verified = 0;
    for (auto _ : state) {
        const size_t i = next++ % texts.size();
        const std::optional<rules::GameProof> proof = rules::GameProof::fromText(texts[i]);
        verified += rules::replayProof(catalogue, *proof, games.scores[i]).verified();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["drops_per_game"] =
        static_cast<double>(games.drops) / static_cast<double>(games.proofs.size());
    state.counters["verified_share"] = static_cast<double>(verified) / static_cast<double>(state.iterations());
}

// One reference server for the submission runs: SQLite in a scratch folder, proofs replayed
// with the game's catalogue, as the command runs it (its 16 request threads, no access log).
struct ProvingServer {
    ProvingServer() {
        const ShapeCatalogue& catalogue = uiData::getInstance()->modeShapes;
        server = lbtest::InProcessServer::start(
            lbserver::SqliteStore::open({.path = (dir.path() / "board.sqlite3").string(), .readerCount = 4}),
            {.catalogue = std::make_shared<const ShapeCatalogue>(catalogue)}, "", 16);
        week = lbserver::weekKeyText(lbserver::weekAt(std::time(nullptr)));
    }
    lbtest::TempDir dir;
    std::unique_ptr<lbtest::InProcessServer> server;
    std::string week;
};

ProvingServer& provingServer() {
    static ProvingServer server;
    return server;
}

// Each player scores one recorded game and, when `prove`, sends its proof after the submission,
// as the game does; a player submits again only after every player had a turn. Run on several
// client threads, the items per second are the server's submissions (with their proofs).
void runSubmissions(benchmark::State& state, bool prove) {
    const RecordedGames& games = recordedGames();
    ProvingServer& server = provingServer();
    if (!server.server) {
        state.SkipWithError("the server did not start");
        return;
    }
    lbtest::GameClient client(server.server->port());
    static std::atomic<int64_t> nextPlayer{0};
    int64_t failed = 0;
    for (auto _ : state) {
        const int64_t player = nextPlayer++ % 4096;
        const size_t game = static_cast<size_t>(player) % games.proofs.size();
        const std::string uid = "bench-player-" + std::to_string(player);
        failed += !client.submit(uid, games.scores[game], server.week, "Bench", "US").succeeded();
        if (prove) {
            rules::GameProof sent = games.proofs[game];
            sent.seed ^= rules::playerSeedKey(uid);
            failed += !client.proof(uid, games.scores[game], server.week, sent.toText()).succeeded();
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["failed"] = static_cast<double>(failed);
}

void BM_ServerSubmissions(benchmark::State& state) {
    runSubmissions(state, false);
}
// Read as a ratio to the one above: what verification adds to a submission.
void BM_ServerSubmissionsWithProofs(benchmark::State& state) {
    runSubmissions(state, true);
}

}  // namespace

BENCHMARK(BM_BusyFrameStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BusyFrameStepDrawn720x1280)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BusyFrameStepDrawnWithClearFeel720x1280)->Unit(benchmark::kMicrosecond);
// The same two over a fixed 120 frames, for counting instructions (bench/game/instructions):
// a count is only comparable over the same frames.
BENCHMARK(BM_BusyFrameStepDrawn720x1280)->Unit(benchmark::kMicrosecond)->Iterations(120);
BENCHMARK(BM_BusyFrameStepDrawnWithClearFeel720x1280)->Unit(benchmark::kMicrosecond)->Iterations(120);
BENCHMARK_CAPTURE(BM_BusyFrameDrawn720x1280, software_clipped_cover, engine::RendererKind::Software, true)
    ->Unit(benchmark::kMicrosecond);
// And the clipped cover over the plain busy frame's 120 frames: what the cover adds, frame for frame.
BENCHMARK_CAPTURE(BM_BusyFrameDrawn720x1280, software_clipped_cover, engine::RendererKind::Software, true)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(120);
// CPU time is the drawing thread's: what the game and the driver spend submitting a frame;
// Mesa's rasteriser threads show in the real time only.
BENCHMARK_CAPTURE(BM_BusyFrameDrawn720x1280, opengl, engine::RendererKind::OpenGL, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BusyFrameDrawn720x1280, opengl_clipped_cover, engine::RendererKind::OpenGL, true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BusyFrameDrawnWithClearFeel720x1280, opengl, engine::RendererKind::OpenGL)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BusyFrameDrawn720x1280, opengles2, engine::RendererKind::OpenGLES2, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BusyFrameDrawn720x1280, opengles2_clipped_cover, engine::RendererKind::OpenGLES2, true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BusyFrameDrawnWithClearFeel720x1280, opengles2, engine::RendererKind::OpenGLES2)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AutoplayGames)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_AutoplayGamesAfterAWarmUpGame)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_VerifyProofs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ServerSubmissions)->Unit(benchmark::kMicrosecond)->Threads(8)->UseRealTime();
BENCHMARK(BM_ServerSubmissionsWithProofs)->Unit(benchmark::kMicrosecond)->Threads(8)->UseRealTime();
BENCHMARK_MAIN();
