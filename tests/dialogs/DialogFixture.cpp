/*
 * Builds a complete headless game for a test and takes it down again, then turns actions such as a
 * tap or a drag into touches followed by drawn frames. SetUp prepares the leaderboard address,
 * resets the static player state and installs the recording audio backend before the fake SDK and
 * the stage exist. TearDown first lets open requests finish, then releases the stage before the
 * SDK. Static state and environment variables outlive a test object, so both ends reset them.
 */
#include "tests/dialogs/DialogFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>

#include "app/ADsControl.h"
#include "app/MusicHelper.h"
#include "data/Tools.h"
#include "data/uiData.h"
#include "engine/audio/AudioEngine.h"
#include "engine/net/HttpClient.h"
#include "leaderboard/LeaderBoardSettings.h"
#include "screens/base/uiTools.h"

namespace {

// Binds a loopback port without listening on it; returns the socket and its port.
std::pair<int, int> refusingPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, so bind picks a free one and getsockname is needed
    // to learn which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ADD_FAILURE() << "no loopback port";
        // ADD_FAILURE does not stop the test, so a usable pair is still returned; the descriptor
        // may be -1, which TearDown checks before closing.
        return {fd, 9};
    }
    return {fd, ntohs(address.sin_port)};
}

}  // namespace

void DialogFixture::SetUp() {
    // The result screen submits its score; no server answers these tests.
    const auto [fd, port] = refusingPort();
    // The socket stays open for the whole test: this keeps the port taken, so no other program can
    // start answering on it.
    refusingSocket_ = fd;
    setenv(tesk::kLeaderBoardUrlVariable, ("http://127.0.0.1:" + std::to_string(port)).c_str(), 1);
    setenv(tesk::kLeaderBoardAppIdVariable, "1001", 1);
    uiData::resetForTests();
    ADsControl::clearReward();
    ADsControl::getInstance()->setCloseAdTime();
    // The backend shares this record with the fixture, which is how plays() and looping() see what
    // the game asked for.
    engine::AudioEngine::shared().setBackend(std::make_unique<engine::NullAudioBackend>(audio_));
    sdk_ = std::make_unique<ScopedFakeSdk>();
    stage_ = std::make_unique<HeadlessStage>(engine::Size{720, 1280}, frameScale());
    uiData::getInstance();
    // Set after the reset above, which would otherwise be free to undo it; games then start with
    // the tutorial done.
    uiData::teachIndex = 3;
}

void DialogFixture::TearDown() {
    // Requests still in flight must not answer into the next test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Stepping lets finished requests be handled and the sleep gives them real time to finish; the
    // deadline keeps a stuck request from hanging the run.
    while (engine::HttpClient::shared().pendingCount() > 0 && std::chrono::steady_clock::now() < deadline) {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    stage_.reset();
    sdk_.reset();
    MusicHelper::purgeShared();
    engine::AudioEngine::shared().end();
    ADsControl::clearReward();
    uiData::resetForTests();
    unsetenv(tesk::kLeaderBoardUrlVariable);
    unsetenv(tesk::kLeaderBoardAppIdVariable);
    // Closed last, so the port goes on refusing while requests are being drained.
    if (refusingSocket_ >= 0) ::close(refusingSocket_);
}

LayerMain& DialogFixture::startGame() {
    // A fixed seed makes the random draws repeat from run to run.
    Tools::seedRandom(7);
    show(LayerMain::createScene(7));
    LayerMain* game = running<LayerMain>();
    EXPECT_NE(game, nullptr);
    return *game;
}

void DialogFixture::show(engine::RefPtr<engine::Scene> scene) {
    engine::Director::shared().replaceScene(std::move(scene));
    step();
}

void DialogFixture::dropSlotOn(int32_t slot, rules::CellPos cell) {
    LayerMain* game = running<LayerMain>();
    const rules::Point home = LayerMain::MODE_XY[static_cast<size_t>(slot)];
    const rules::Point target = rules::cellCenter(game->geometry(), cell);
    const engine::Vec2 start{static_cast<float>(home.x), static_cast<float>(home.y)};
    // A lifted piece rides 200 points above the finger.
    const engine::Vec2 end{static_cast<float>(target.x), static_cast<float>(target.y - 200)};
    host().touchDown(start);
    step();
    constexpr int kMoves = 6;
    // Six moves with a frame after each, at t = 1/6, 2/6 and so on up to 1, so the piece travels
    // as under a finger instead of jumping.
    for (int k = 1; k <= kMoves; ++k) {
        const float t = static_cast<float>(k) / kMoves;
        host().touchMove(
            {std::round(start.x + (end.x - start.x) * t), std::round(start.y + (end.y - start.y) * t)});
        step();
    }
    host().touchUp(end);
    step();
    // The scene is checked before the game pointer is used, because the drop may have replaced the
    // scene; 240 frames is the upper limit.
    for (int i = 0; i < 240 && running<LayerMain>() == game && game->isClearing(); ++i) step();
}

LayerMain& DialogFixture::startGameOneMoveFromTheEnd() {
    LayerMain& game = startGame();
    setUpLastMove(game);
    return game;
}

void DialogFixture::setUpLastMove(LayerMain& game) {
    std::array<int32_t, rules::kBoardCells> colors;
    colors.fill(2);
    colors[static_cast<size_t>(rules::cellIndex({0, 0}))] = 0;
    // This second hole keeps row 7 and column 7 incomplete, so the drop on (0, 0) completes only
    // row 0 and column 0. The space they leave is one cell wide, too narrow for the 3 x 3 square.
    colors[static_cast<size_t>(rules::cellIndex({7, 7}))] = 0;
    game.setBoardColors(colors);
    game.replaceOffer({kSingleCell, kSquare3, rules::kNoPiece});
}

engine::Node* DialogFixture::find(engine::Node* root, std::string_view name) {
    // A missing node is reported but null is still returned, so callers that go on must check it,
    // as tap() does.
    engine::Node* node = uiTools::seekNodeByName(root, name);
    EXPECT_NE(node, nullptr) << "no node " << name;
    return node;
}

engine::Vec2 DialogFixture::centreOf(engine::Node* node) {
    const engine::Size size = node->contentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

void DialogFixture::tapAt(engine::Vec2 point) {
    host().touchDown(point);
    step();
    host().touchUp(point);
    step();
}

void DialogFixture::tap(engine::Node* root, std::string_view name) {
    if (engine::Node* node = find(root, name)) tapAt(centreOf(node));
}

int DialogFixture::plays(std::string_view effect) const {
    const auto events = audio_->eventsOf(engine::AudioCall::PlayEffect);
    // Matches by substring over the events recorded so far, so a short name can count several
    // files; tests compare two counts to isolate one action.
    return static_cast<int>(std::count_if(
        events.begin(), events.end(),
        [effect](const engine::AudioEvent& e) { return e.path.find(effect) != std::string::npos; }));
}

bool DialogFixture::looping(std::string_view effect) const {
    return std::any_of(
        audio_->loopingEffects.begin(), audio_->loopingEffects.end(),
        [effect](const auto& entry) { return entry.second.find(effect) != std::string::npos; });
}
