// clear_strips: plays a seeded game headless and saves what two clears look like, frame after
// frame, as one picture each: a drop that completes a row and a column at once (the second
// clearing drop in a row, so the streak shows), and a drop that leaves the board empty.
//   clear_strips OUTPUT_DIR [--frames-apart N]   (N ticks of 1/60 s between pictures; 6)
// Exit status 1 when a drop did not clear or a picture was not written.

#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "data/uiData.h"
#include "engine/core/Director.h"
#include "fixtures/game/FakeSdk.h"
#include "fixtures/game/HeadlessStage.h"
#include "puzzle/autoplay/AutoPlayer.h"
#include "puzzle/scene/ClearFeel.h"
#include "puzzle/scene/DragPath.h"
#include "puzzle/scene/LayerMain.h"

namespace {

constexpr uint32_t kSeed = 11;
constexpr int32_t kSingle = 0;
constexpr int kColumns = 6;
constexpr int kPictures = 18;
// The frame is drawn at half the 720 × 1280 screen; the strip keeps the score panel, the
// board and the streak line below it, and leaves out the tray.
constexpr float kFrameScale = 0.5f;
constexpr int kCropTop = 0;
constexpr int kCropHeight = 460;

using Colors = std::array<int32_t, rules::kBoardCells>;

Colors boardWith(std::initializer_list<rules::CellPos> filled) {
    Colors colors{};
    for (rules::CellPos cell : filled) colors[static_cast<size_t>(rules::cellIndex(cell))] = 1 + (cell.row + cell.col) % 6;
    return colors;
}

// Row `row` and column `col` full but for the cell where they cross, plus some loose jewels.
Colors crossWithHole(int32_t row, int32_t col) {
    Colors colors = boardWith({{2, 3}, {3, 3}, {3, 4}, {1, 5}});
    for (int32_t k = 0; k < rules::kBoardCols; ++k) {
        if (k != col) colors[static_cast<size_t>(rules::cellIndex({row, k}))] = 1 + k % 6;
        if (k != row) colors[static_cast<size_t>(rules::cellIndex({k, col}))] = 1 + (k + 3) % 6;
    }
    return colors;
}

// Row `row` full but for its last cell, and `loose` jewels elsewhere.
Colors rowWithHole(int32_t row, std::initializer_list<rules::CellPos> loose = {}) {
    Colors colors = boardWith(loose);
    for (int32_t k = 0; k + 1 < rules::kBoardCols; ++k) colors[static_cast<size_t>(rules::cellIndex({row, k}))] = 1 + k % 6;
    return colors;
}

class Strip {
public:
    Strip(engine::HeadlessHost& host, int width) : host_(host), width_(width) {}

    // The last drawn frame, cropped, as the next picture.
    void take() {
        const std::vector<std::uint8_t> frame = host_.renderer().readPixels();
        pictures_.push_back(frame);
    }
    bool save(const std::string& path) const {
        const int rows = (static_cast<int>(pictures_.size()) + kColumns - 1) / kColumns;
        const int w = width_ * kColumns;
        const int h = kCropHeight * rows;
        std::vector<std::uint8_t> strip(static_cast<size_t>(w) * h * 4, 40);
        for (size_t p = 0; p < pictures_.size(); ++p) {
            const int x0 = static_cast<int>(p % kColumns) * width_;
            const int y0 = static_cast<int>(p / kColumns) * kCropHeight;
            for (int y = 0; y < kCropHeight; ++y) {
                const auto* from = pictures_[p].data() + (static_cast<size_t>(kCropTop + y) * width_) * 4;
                auto* to = strip.data() + (static_cast<size_t>(y0 + y) * w + x0) * 4;
                // One dark column between pictures, so each frame reads as its own.
                std::copy(from, from + (width_ - 1) * 4, to);
            }
        }
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormatFrom(strip.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
        if (!surface) return false;
        const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
        SDL_FreeSurface(surface);
        return saved;
    }

private:
    engine::HeadlessHost& host_;
    int width_;
    std::vector<std::vector<std::uint8_t>> pictures_;
};

class Player {
public:
    explicit Player(HeadlessStage& stage) : stage_(stage) {}

    LayerMain& game() { return *autoplay::AutoPlayer::runningGame(); }

    // Takes slot 0's piece to `anchor` as a finger would, up to the frame before it is lifted.
    void carryTo(rules::CellPos anchor) {
        engine::HeadlessHost& host = stage_.host();
        const engine::Vec2 start = dragStartPoint(0);
        const engine::Vec2 end = dragPointOver(game(), 0, anchor);
        host.touchDown(start);
        host.step();
        constexpr int kMoves = 8;
        for (int k = 1; k <= kMoves; ++k) {
            const float t = static_cast<float>(k) / kMoves;
            host.touchMove({start.x + (end.x - start.x) * t, start.y + (end.y - start.y) * t});
            host.step();
        }
        end_ = end;
    }
    void lift() { stage_.host().touchUp(end_); }
    void settle() {
        for (int i = 0; i < 60 * 4 && !game().isSettled(); ++i) stage_.host().step();
        stage_.host().step(30);
    }

private:
    HeadlessStage& stage_;
    engine::Vec2 end_;
};

// The piece held over its place, then the drop and what follows, `apart` ticks between pictures.
bool filmDrop(HeadlessStage& stage, Player& player, rules::CellPos anchor, int apart, const std::string& path) {
    Strip strip(stage.host(), stage.host().renderer().width());
    player.carryTo(anchor);
    strip.take();
    player.lift();
    stage.host().step();
    const bool cleared = player.game().isClearing();
    for (int p = 1; p < kPictures; ++p) {
        strip.take();
        stage.host().step(apart);
    }
    if (!cleared) std::fprintf(stderr, "clear_strips: the drop at (%d, %d) cleared nothing\n", anchor.row, anchor.col);
    const bool saved = strip.save(path);
    if (!saved) std::fprintf(stderr, "clear_strips: %s not written\n", path.c_str());
    return cleared && saved;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: clear_strips OUTPUT_DIR [--frames-apart N]\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    int apart = 6;
    if (argc >= 4 && std::string_view(argv[2]) == "--frames-apart") apart = std::max(1, std::atoi(argv[3]));
    std::filesystem::create_directories(dir);

    ScopedFakeSdk sdk;
    HeadlessStage stage({720, 1280}, kFrameScale);
    uiData::resetForTests();
    uiData::getInstance();
    uiData::teachIndex = 3;
    uiData::highScore = 500;
    engine::Director::shared().replaceScene(LayerMain::createScene(kSeed));
    stage.host().step(120);  // past the "GO!" of the start
    Player player(stage);
    if (!autoplay::AutoPlayer::runningGame()) {
        std::fprintf(stderr, "clear_strips: no game\n");
        return 1;
    }

    // A one-line clear first, so that the two-line clear is the second clearing drop in a row.
    player.game().setBoardColors(rowWithHole(0, {{5, 2}, {6, 2}}));
    player.game().replaceOffer({kSingle, kSingle, kSingle});
    player.carryTo({0, 7});
    player.lift();
    player.settle();

    player.game().setBoardColors(crossWithHole(7, 0));
    player.game().replaceOffer({kSingle, kSingle, kSingle});
    bool ok = filmDrop(stage, player, {7, 0}, apart, (dir / "strip_two_lines.png").string());
    player.settle();

    player.game().setBoardColors(rowWithHole(4));
    player.game().replaceOffer({kSingle, kSingle, kSingle});
    ok = filmDrop(stage, player, {4, 7}, apart, (dir / "strip_board_clear.png").string()) && ok;
    player.settle();
    engine::Director::shared().reset();
    return ok ? 0 : 1;
}
