// Cost of one frame of a busy scene: 200 sprites, 50 of them running actions.
//   build/bench/engine/engine_bench

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Easing.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Scene.h"
#include "engine/headless/HeadlessHost.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/ShapeNode.h"
#include "engine/render/Sprite.h"

namespace {

using namespace engine;

RefPtr<Texture> gemTexture() {
    std::vector<std::uint8_t> pixels(64 * 64 * 4);
    for (int i = 0; i < 64 * 64; ++i) {
        pixels[i * 4 + 0] = static_cast<std::uint8_t>(i * 7);
        pixels[i * 4 + 1] = static_cast<std::uint8_t>(i / 64 * 4);
        pixels[i * 4 + 2] = 180;
        pixels[i * 4 + 3] = 255;
    }
    return Texture::fromPixels(64, 64, pixels.data());
}

// 200 gem sprites on a 720 × 1280 design canvas; every fourth runs a looping move and scale.
void buildBusyScene() {
    Director& director = Director::shared();
    director.setDesignResolution(720, 1280, ResolutionPolicy::FixedWidth);
    RefPtr<Scene> scene = Scene::create();
    RefPtr<Texture> texture = gemTexture();
    for (int i = 0; i < 200; ++i) {
        RefPtr<Sprite> gem = Sprite::createWithTexture(texture);
        gem->setPosition(40.0f + (i % 10) * 70.0f, 100.0f + (i / 10) * 55.0f);
        gem->setScale(72.0f / 64.0f);
        if (i % 4 == 0) {
            gem->runAction(RepeatForever::create(Sequence::create({
                easeSineOut(MoveBy::create(0.5f, {0, 30})),
                easeBounceOut(MoveBy::create(0.5f, {0, -30})),
                ScaleTo::create(0.25f, 1.3f),
                ScaleTo::create(0.25f, 72.0f / 64.0f),
            })));
        }
        scene->addChild(gem, i % 3);
    }
    director.runWithScene(scene);
}

void BM_FrameUpdateOnly(benchmark::State& state) {
    Director::shared().reset();
    buildBusyScene();
    Director::shared().step(1.0f / 60.0f);
    for (auto _ : state) Director::shared().step(1.0f / 60.0f);
    Director::shared().reset();
}
BENCHMARK(BM_FrameUpdateOnly)->Unit(benchmark::kMicrosecond);

// Update plus drawing into the software frame; the argument is the frame height in pixels
// (720 × 1280 is the design size, 1080 × 1920 a common phone).
void BM_FrameUpdateAndDraw(benchmark::State& state) {
    Director::shared().reset();
    const float height = static_cast<float>(state.range(0));
    std::unique_ptr<HeadlessHost> host = HeadlessHost::create({.screen = {height * 9 / 16, height}});
    buildBusyScene();
    host->step(1);
    for (auto _ : state) host->step(1);
    Director::shared().reset();
}
BENCHMARK(BM_FrameUpdateAndDraw)->Arg(1280)->Arg(1920)->Unit(benchmark::kMicrosecond);

// The busy scene under a full-screen dim cover with a round hole cut by a stencil (how a
// tutorial shows the one place to play), at 720 × 1280.
void BM_FrameWithClippedCover(benchmark::State& state) {
    Director::shared().reset();
    std::unique_ptr<HeadlessHost> host = HeadlessHost::create({.screen = {720, 1280}});
    buildBusyScene();
    RefPtr<ShapeNode> hole = ShapeNode::create();
    hole->addCircle({360, 640}, 160, {255, 255, 255, 255});
    RefPtr<ClippingNode> cover = ClippingNode::create(hole);
    cover->setInverted(true);
    cover->setAlphaThreshold(0.5f);
    cover->addChild(ColorLayer::create({0, 0, 0, 170}));
    Director::shared().runningScene()->addChild(cover, 100);
    host->step(1);
    for (auto _ : state) host->step(1);
    Director::shared().reset();
}
BENCHMARK(BM_FrameWithClippedCover)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
