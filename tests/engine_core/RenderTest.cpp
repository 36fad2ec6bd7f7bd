#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "DirectorFixture.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/headless/HeadlessHost.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/Label.h"
#include "engine/render/ShapeNode.h"
#include "engine/render/Sprite.h"

namespace engine::testing {
namespace {

namespace fs = std::filesystem;

// A 16×16 checker of two colours, made in memory.
RefPtr<Texture> checker(Color4B a, Color4B b) {
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const Color4B c = ((x / 4 + y / 4) % 2) ? a : b;
            pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
        }
    }
    return Texture::fromPixels(16, 16, pixels.data());
}

class RenderTest : public DirectorTest {
protected:
    void SetUp() override {
        Director::shared().reset();
        FileUtils::shared().setContentRoot(SL_CONTENT_DIR);
        host = HeadlessHost::create({.screen = {360, 640}});
        ASSERT_TRUE(host);
        Director::shared().setDesignResolution(720, 1280, ResolutionPolicy::ExactFit);
        DirectorTest::SetUp();  // the scene takes the visible size set above
        Director::shared().setDesignResolution(720, 1280, ResolutionPolicy::ExactFit);
        tempDir = fs::temp_directory_path() / ("sl_render_" + std::to_string(::getpid()));
        fs::create_directories(tempDir);
    }
    void TearDown() override {
        DirectorTest::TearDown();
        host.reset();
        fs::remove_all(tempDir);
    }
    // Makes each change and draws a frame after it; every frame must be exactly what a renderer
    // with no history draws of the same scene.
    void expectEveryFrameAsDrawnAfresh(const std::vector<std::function<void()>>& changes,
                                       const std::function<void(std::size_t)>& eachFrame) {
        for (std::size_t frame = 0; frame < changes.size(); ++frame) {
            changes[frame]();
            eachFrame(frame);
            host->step(1);
            const std::vector<std::uint8_t> kept = host->renderer().readPixels();

            std::unique_ptr<Renderer> fresh = Renderer::create(host->renderer().width(), host->renderer().height());
            ASSERT_TRUE(fresh);
            Director::shared().setRenderer(fresh.get());
            fresh->beginFrame();
            Director::shared().drawScene();
            const std::vector<std::uint8_t> redrawn = fresh->readPixels();
            Director::shared().setRenderer(&host->renderer());
            EXPECT_TRUE(kept == redrawn) << "frame " << frame << " differs from the same scene drawn afresh";
        }
    }
    Color4B pixelAtDesign(const std::vector<std::uint8_t>& frame, Vec2 design) {
        const Vec2 p = host->renderer().designToFrame().apply(design);
        const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
        const std::size_t i = (static_cast<std::size_t>(y) * host->renderer().width() + x) * 4;
        return {frame[i], frame[i + 1], frame[i + 2], frame[i + 3]};
    }

    std::unique_ptr<HeadlessHost> host;
    fs::path tempDir;
};

// The sample scene: gradient, shapes, a rotated tinted sprite, a faded subtree, an inverted
// clipping cover with a round hole, and outlined text.
void buildSampleScene(Scene& scene) {
    scene.addChild(ColorLayer::createGradient({40, 90, 200, 255}, {10, 10, 30, 255}));
    RefPtr<ShapeNode> shapes = ShapeNode::create();
    shapes->addRoundedRect({{60, 700}, {600, 400}}, 40, {240, 200, 80, 255});
    shapes->addCircle({200, 300}, 90, {220, 60, 90, 255});
    shapes->addLine({60, 160}, {660, 220}, 12, {255, 255, 255, 255});
    scene.addChild(shapes);

    RefPtr<Sprite> gem = Sprite::createWithTexture(checker({255, 255, 255, 255}, {60, 200, 120, 255}));
    gem->setPosition(500, 300);
    gem->setScale(10);
    gem->setRotation(30);
    gem->setColor({255, 180, 180});
    scene.addChild(gem, 2);

    RefPtr<Node> faded = Node::create();
    faded->setOpacity(128);
    RefPtr<Sprite> ghost = Sprite::createWithTexture(checker({0, 0, 0, 255}, {255, 255, 255, 255}));
    ghost->setPosition(360, 900);
    ghost->setScale(12, 6);
    faded->addChild(ghost);
    scene.addChild(faded, 3);

    RefPtr<ShapeNode> hole = ShapeNode::create();
    hole->addCircle({360, 900}, 120, {255, 255, 255, 255});
    RefPtr<ClippingNode> cover = ClippingNode::create(hole);
    cover->setInverted(true);
    cover->setAlphaThreshold(0.5f);
    cover->addChild(ColorLayer::create({0, 0, 0, 160}));
    scene.addChild(cover, 4);

    RefPtr<Label> title = Label::create({.text = "Shardline 123",
                                         .fontSize = 64,
                                         .color = {255, 240, 200, 255},
                                         .outlineColor = Color4B{90, 30, 10, 255},
                                         .outlineWidth = 3});
    title->setPosition(360, 1180);
    scene.addChild(title, 5);
}

TEST_F(RenderTest, SampleSceneMatchesTheReferenceImage) {
    buildSampleScene(*scene);
    host->step(1);
    const fs::path shot = tempDir / "sample.png";
    ASSERT_TRUE(host->saveScreenshot(shot.string()));
    const fs::path reference = fs::path(SL_TEST_DIR) / "reference" / "sample_scene.png";
    if (std::getenv("SL_UPDATE_REFERENCE"))
        fs::copy_file(shot, reference, fs::copy_options::overwrite_existing);

    RefPtr<Texture> expected = Texture::load(reference.string());
    RefPtr<Texture> actual = Texture::load(shot.string());
    ASSERT_TRUE(expected && actual);
    ASSERT_EQ(expected->pixelWidth(), actual->pixelWidth());
    ASSERT_EQ(expected->pixelHeight(), actual->pixelHeight());
    // Small rasteriser or font-hinting differences are tolerated; a moved or missing element is not.
    long differing = 0;
    for (int y = 0; y < actual->pixelHeight(); ++y) {
        for (int x = 0; x < actual->pixelWidth(); ++x) {
            const Color4B a = actual->pixelAt(x, y), e = expected->pixelAt(x, y);
            const int d = std::abs(a.r - e.r) + std::abs(a.g - e.g) + std::abs(a.b - e.b);
            if (d > 48) ++differing;
        }
    }
    const bool close = differing < actual->pixelWidth() * actual->pixelHeight() / 200;
    if (!close) {
        const fs::path kept = fs::path(SL_TEST_OUTPUT_DIR) / "sample_scene_actual.png";
        fs::copy_file(shot, kept, fs::copy_options::overwrite_existing);
        ADD_FAILURE() << differing << " pixels differ from the reference; this frame is kept at " << kept;
    }
}

TEST_F(RenderTest, ElementsLandWhereTheirNodesSay) {
    buildSampleScene(*scene);
    host->step(1);
    const std::vector<std::uint8_t> frame = host->renderer().readPixels();
    struct Probe {
        const char* what;
        Vec2 at;
        Color4B expected;
        int tolerance;
    };
    const Probe probes[] = {
        // The cover dims everything outside the hole to 160/255 black over the panel.
        {"dimmed panel", {100, 740}, {94, 78, 31, 255}, 12},
        {"panel through the hole, under the faded ghost", {360 + 100, 900}, {240, 200, 80, 255}, 140},
        {"dimmed circle", {200, 300}, {86, 24, 35, 255}, 12},
        {"dimmed background top", {20, 1270}, {16, 35, 78, 255}, 12},
    };
    for (const Probe& p : probes) {
        const Color4B c = pixelAtDesign(frame, p.at);
        EXPECT_NEAR(c.r, p.expected.r, p.tolerance) << p.what;
        EXPECT_NEAR(c.g, p.expected.g, p.tolerance) << p.what;
        EXPECT_NEAR(c.b, p.expected.b, p.tolerance) << p.what;
    }
}

TEST_F(RenderTest, SpritesLoadThroughTheContentFolderAndSwapImages) {
    std::string logged;
    LogSink previous = setLogSink([&](LogLevel, std::string_view, std::string_view text) { logged += text; });
    EXPECT_FALSE(Sprite::create("no/such/image.png"));
    EXPECT_NE(logged.find("no/such/image.png"), std::string::npos);
    setLogSink(previous);

    // Write two small PNGs through the renderer, then use them as content.
    Director::shared().reset();
    FileUtils::shared().setContentRoot(tempDir.string());
    for (const auto& [name, colour] :
         {std::pair{"red.png", Color4B{255, 0, 0, 255}}, {"blue.png", Color4B{0, 0, 255, 255}}}) {
        std::unique_ptr<Renderer> r = Renderer::create(8, 4);
        r->beginFrame(colour);
        ASSERT_TRUE(r->savePng((tempDir / name).string()));
    }
    RefPtr<Sprite> sprite = Sprite::create("red.png");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->contentSize(), (Size{8, 4}));
    EXPECT_EQ(sprite->texture(), TextureCache::shared().get("red.png").get());  // decoded once
    EXPECT_TRUE(sprite->setTexture("blue.png"));
    EXPECT_EQ(sprite->texture()->pixelAt(1, 1), (Color4B{0, 0, 255, 255}));
    EXPECT_FALSE(sprite->setTexture("missing.png"));
    EXPECT_EQ(sprite->texture()->pixelAt(1, 1), (Color4B{0, 0, 255, 255}));  // kept
    TextureCache::shared().clear();
}

TEST_F(RenderTest, LabelsMeasureTheirTextAndReportAMissingFont) {
    RefPtr<Label> shortText = Label::create("Hi", 40);
    RefPtr<Label> longText = Label::create("Hi there, player", 40);
    EXPECT_GT(shortText->textSize().width, 0);
    EXPECT_GT(longText->textSize().width, shortText->textSize().width * 3);
    EXPECT_NEAR(shortText->textSize().height, 40 * 1.2f, 12);
    RefPtr<Label> twoLines = Label::create("one\ntwo", 40);
    EXPECT_GT(twoLines->textSize().height, shortText->textSize().height * 1.8f);
    RefPtr<Label> wrapped =
        Label::create({.text = "Hi there, player", .fontSize = 40, .dimensions = {160, 0}});
    EXPECT_EQ(wrapped->textSize().width, 160);  // the area's width, the text wrapped inside it
    EXPECT_GT(wrapped->textSize().height, shortText->textSize().height * 1.8f);

    std::string logged;
    LogSink previous = setLogSink([&](LogLevel, std::string_view, std::string_view text) { logged += text; });
    RefPtr<Label> broken = Label::create({.text = "x", .font = "fonts/none.ttf"});
    setLogSink(previous);
    EXPECT_NE(logged.find("fonts/none.ttf"), std::string::npos);
    EXPECT_EQ(broken->textSize().width, 0);
}

// What `label` draws on an empty frame, cropped to the pixels it changed.
struct Ink {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    bool operator==(const Ink&) const = default;
};

Ink inkOf(HeadlessHost& host, Scene& scene, RefPtr<Label> label) {
    scene.removeAllChildren();
    label->setPosition(360, 640);
    scene.addChild(label.get());
    host.step(1);
    const std::vector<std::uint8_t> frame = host.renderer().readPixels();
    const int w = host.renderer().width();
    const int h = static_cast<int>(frame.size() / 4) / w;
    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
            if (frame[i] == 0 && frame[i + 1] == 0 && frame[i + 2] == 0) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    Ink ink;
    if (right < left) return ink;
    ink.width = right - left + 1;
    ink.height = bottom - top + 1;
    for (int y = top; y <= bottom; ++y) {
        const auto row = frame.begin() + (static_cast<std::ptrdiff_t>(y) * w + left) * 4;
        ink.pixels.insert(ink.pixels.end(), row, row + ink.width * 4);
    }
    return ink;
}

TEST_F(RenderTest, CharactersTheMainFontLacksAreDrawnByTheFallback) {
    const std::string cjk = "漢字かな한글";
    const std::string wide = "fonts/wqy-microhei.ttc";
    const Ink boxes = inkOf(*host, *scene, Label::create({.text = cjk, .fallbackFont = "", .fontSize = 40}));
    const Ink fallback = inkOf(*host, *scene, Label::create({.text = cjk, .fontSize = 40}));
    const Ink direct =
        inkOf(*host, *scene, Label::create({.text = cjk, .font = wide, .fallbackFont = "", .fontSize = 40}));
    EXPECT_GT(fallback.width, 0);
    EXPECT_NE(fallback, boxes);   // not the main font's missing-glyph boxes
    EXPECT_EQ(fallback, direct);  // but the fallback's own glyphs

    // Mixed scripts in one name: each part keeps its own font, on one baseline.
    RefPtr<Label> latin = Label::create("Zoë", 40);
    RefPtr<Label> mixed = Label::create("Zoë漢字", 40);
    RefPtr<Label> han = Label::create({.text = "漢字", .font = wide, .fontSize = 40});
    EXPECT_NEAR(mixed->textSize().width, latin->textSize().width + han->textSize().width, 2);
    EXPECT_LT(mixed->textSize().height, latin->textSize().height * 1.5f);
}

// Single lines are laid out from the font's measure and rasterised only when drawn: the
// measure must be the glyphs' own size, or the text shifts inside its box (left- and
// right-aligned copies part) and stands taller or shorter than the same line rasterised
// at once (wrapped text is).
TEST_F(RenderTest, SingleLinesLaidOutBeforeDrawingMatchTheirGlyphs) {
    const std::optional<Color4B> none;
    const Color4B brown{90, 30, 10, 255};
    struct Case {
        const char* text;
        float size;
        std::optional<Color4B> outline;
        std::optional<Color4B> shadow;
    };
    const Case cases[] = {
        {"Score 12,345", 28, none, none},
        {"Great!", 57, brown, none},
        {"x", 12, brown, Color4B{0, 0, 0, 200}},
        {"Zoë & tab\tstop", 40, none, Color4B{0, 0, 0, 200}},
    };
    for (const Case& c : cases) {
        const auto label = [&](TextAlignment alignment, Size dimensions) {
            return Label::create({.text = c.text,
                                  .fontSize = c.size,
                                  .alignment = alignment,
                                  .dimensions = dimensions,
                                  .outlineColor = c.outline,
                                  .shadowColor = c.shadow});
        };
        RefPtr<Label> left = label(TextAlignment::Left, {});
        const Size laidOut = left->textSize();
        const Ink leftInk = inkOf(*host, *scene, left);
        EXPECT_GT(leftInk.width, 0) << c.text;
        EXPECT_EQ(left->textSize(), laidOut) << c.text << ": drawing moved the layout";
        EXPECT_EQ(inkOf(*host, *scene, label(TextAlignment::Right, {})), leftInk) << c.text;
        EXPECT_EQ(label(TextAlignment::Left, {2000, 0})->textSize().height, laidOut.height) << c.text;
    }
}

TEST_F(RenderTest, FittedTextStaysOnOneLineWithinItsWidth) {
    enum class Fit { Whole, Shrunk, Cut };
    struct Case {
        std::string text;
        float width;
        Fit expected;
    };
    const Case cases[] = {
        {"Player123456", 250, Fit::Whole},
        {"Maximilianalexand", 225, Fit::Shrunk},  // 18 letters: smaller, still whole
        {std::string(29, 'W'), 250, Fit::Cut},     // the longest name the server keeps
        {"김민준이서연박지훈최", 225, Fit::Shrunk},
        {"김민준이서연박지훈최김민준이서연박지", 225, Fit::Cut},
        {"Zoë Ωλ 漢字 かな", 160, Fit::Shrunk},
        {"two\nlines", 225, Fit::Whole},
    };
    for (const Case& c : cases) {
        std::string oneLine = c.text;
        std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
        const float fullHeight = Label::create(oneLine, 28)->textSize().height;
        RefPtr<Label> label = Label::create({.text = c.text, .fontSize = 28, .fitWidth = c.width});
        const Size size = label->textSize();
        const std::string& shown = label->shownString();
        EXPECT_LE(size.width, c.width) << c.text;
        EXPECT_LT(size.height, fullHeight * 1.05f) << c.text << ": one line";
        const bool cut = shown.ends_with("\u2026");
        EXPECT_EQ(cut, c.expected == Fit::Cut) << c.text << " shown as " << shown;
        if (cut) {
            const std::string kept = shown.substr(0, shown.size() - 3);
            EXPECT_TRUE(c.text.starts_with(kept)) << shown;
            EXPECT_EQ(utf8PrefixWithin(kept, kept.size()), kept);  // whole characters
        } else {
            EXPECT_EQ(shown, oneLine);
        }
        EXPECT_EQ(size.height < fullHeight * 0.95f, c.expected != Fit::Whole) << c.text;
    }
}

// A stencil whose left half is faint (alpha 100) and right half solid, over x 160 … 560.
RefPtr<Sprite> halfFaintStencil() {
    const std::uint8_t pixels[] = {255, 255, 255, 100, 255, 255, 255, 255};
    RefPtr<Sprite> stencil = Sprite::createWithTexture(Texture::fromPixels(2, 1, pixels));
    stencil->setPosition(360, 640);
    stencil->setScale(200, 200);
    return stencil;
}

TEST_F(RenderTest, ClippingFollowsStencilAlphaThresholdAndInversion) {
    struct Case {
        bool inverted;
        float threshold;
        bool outside, faint, solid;  // whether the red content shows there
    };
    const Case cases[] = {
        {false, 1.0f, false, true, true},
        {false, 0.5f, false, false, true},
        {true, 0.5f, true, true, false},
        {true, 1.0f, true, false, false},
    };
    const Vec2 outside{100, 100}, faint{260, 640}, solid{460, 640};
    for (const Case& c : cases) {
        scene->removeAllChildren();
        RefPtr<ClippingNode> clip = ClippingNode::create(halfFaintStencil());
        clip->setInverted(c.inverted);
        clip->setAlphaThreshold(c.threshold);
        clip->addChild(ColorLayer::create({255, 0, 0, 255}));
        scene->addChild(clip);
        host->step(1);
        const std::vector<std::uint8_t> frame = host->renderer().readPixels();
        const auto red = [&](Vec2 at) { return pixelAtDesign(frame, at).r > 200; };
        EXPECT_EQ(red(outside), c.outside) << "inverted " << c.inverted << " threshold " << c.threshold;
        EXPECT_EQ(red(faint), c.faint) << "inverted " << c.inverted << " threshold " << c.threshold;
        EXPECT_EQ(red(solid), c.solid) << "inverted " << c.inverted << " threshold " << c.threshold;
    }
}

TEST_F(RenderTest, HugelyMagnifiedSpriteStillCoversTheFrame) {
    const std::uint8_t green[] = {0, 255, 0, 255};
    RefPtr<Sprite> tiny = Sprite::createWithTexture(Texture::fromPixels(1, 1, green));
    tiny->setPosition(360, 640);
    tiny->setScale(100000);  // a copy that size could never be made
    tiny->setColor({255, 128, 255});
    scene->addChild(tiny);
    host->step(1);
    const std::vector<std::uint8_t> frame = host->renderer().readPixels();
    for (Vec2 at : {Vec2{5, 5}, Vec2{360, 640}, Vec2{715, 1275}}) {
        const Color4B c = pixelAtDesign(frame, at);
        EXPECT_NEAR(c.g, 128, 3) << at.x << "," << at.y;
        EXPECT_EQ(c.r, 0);
    }
}

// The software renderer keeps the start of the frame that repeats (here a background, a
// scaled sprite, one SDL scales itself and a turned one) as a picture and starts each frame from
// it; every frame must still be exactly what a renderer with no history draws, also on the
// frames where that start changes: recoloured before it is kept, then once kept (mended where
// the change reached; under the image SDL scales, drawn again whole), two of its parts hidden
// (drawn again from the start it was last drawn afresh from), a layer added beneath it, then a
// clipped group in between.
TEST_F(RenderTest, KeptFrameStartShowsExactlyWhatRedrawingWould) {
    scene->addChild(ColorLayer::createGradient({40, 90, 200, 255}, {10, 10, 30, 255}), 0);
    RefPtr<Sprite> scaled = Sprite::createWithTexture(checker({250, 0, 0, 255}, {0, 0, 250, 120}));
    scaled->setPosition(200, 900);
    scaled->setScale(9);
    scene->addChild(scaled, 1);
    // Opaque, every texel its own colour, scaled by SDL itself over part of the scaled sprite:
    // cut to a part of it, SDL's scaling samples otherwise.
    std::vector<std::uint8_t> ramp;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ramp.insert(ramp.end(), {static_cast<std::uint8_t>(x * 16), static_cast<std::uint8_t>(y * 16), 90, 255});
    RefPtr<Sprite> over = Sprite::createWithTexture(Texture::fromPixels(16, 16, ramp.data()));
    over->setPosition(290, 990);
    over->setScale(3.7f);
    scene->addChild(over, 1);
    RefPtr<Sprite> turned = Sprite::createWithTexture(checker({0, 200, 0, 255}, {250, 250, 0, 255}));
    turned->setPosition(500, 500);
    turned->setScale(6);
    turned->setRotation(33);
    scene->addChild(turned, 2);
    RefPtr<Sprite> moving = Sprite::createWithTexture(checker({255, 255, 255, 200}, {0, 0, 0, 90}));
    moving->setScale(5);
    scene->addChild(moving, 3);

    const std::vector<std::function<void()>> changes = {
        [] {},
        [] {},
        [&] { scaled->setColor({255, 120, 120}); },
        [] {},
        [] {},
        [] {},
        [&] { turned->setColor({120, 255, 255}); },
        [] {},
        [&] { scaled->setColor({120, 255, 120}); },
        [] {},
        [&] {
            over->setVisible(false);
            turned->setVisible(false);
        },
        [] {},
        [&] { scene->addChild(ColorLayer::create({0, 80, 0, 90}), -1); },
        [] {},
        [&] {
            RefPtr<ShapeNode> hole = ShapeNode::create();
            hole->addCircle({360, 640}, 200, {255, 255, 255, 255});
            RefPtr<ClippingNode> cover = ClippingNode::create(hole);
            cover->setInverted(true);
            cover->addChild(ColorLayer::create({0, 0, 0, 150}));
            scene->addChild(cover, 1);
        },
        [] {},
        [] {},
    };
    const std::uint64_t keptBefore = host->renderer().counters().keptDraws;
    expectEveryFrameAsDrawnAfresh(
        changes, [&](std::size_t frame) { moving->setPosition(100.0f + 40.0f * static_cast<float>(frame), 300); });
    // The kept layer did spare draws (else the frames above prove nothing about it).
    EXPECT_GT(host->renderer().counters().keptDraws, keptBefore);
}

// The software renderer draws an unchanged stencil only once, and keeps a dim cover over the
// kept frame start, dimming again only where the frame changed. Every frame must still be
// exactly what a renderer with no history draws: when the hole moves or its threshold lets a
// faint part count, when the start changes under the dim, when the moving sprite stops (the
// kept start grows over it) and moves again, when the dim changes, and then in a normal group
// whose stencil moves.
TEST_F(RenderTest, KeptStencilsAndCoversShowExactlyWhatRedrawingWould) {
    scene->addChild(ColorLayer::createGradient({40, 90, 200, 255}, {10, 10, 30, 255}), 0);
    RefPtr<Sprite> still = Sprite::createWithTexture(checker({250, 0, 0, 255}, {0, 0, 250, 120}));
    still->setPosition(200, 900);
    still->setScale(9);
    scene->addChild(still, 1);
    RefPtr<Sprite> moving = Sprite::createWithTexture(checker({255, 255, 255, 200}, {0, 0, 0, 90}));
    moving->setScale(5);
    moving->setRotation(20);
    scene->addChild(moving, 2);

    RefPtr<ShapeNode> hole = ShapeNode::create();
    hole->addCircle({360, 640}, 150, {255, 255, 255, 255});
    hole->addCircle({560, 300}, 90, {255, 255, 255, 100});  // counts only without a threshold
    RefPtr<ClippingNode> cover = ClippingNode::create(hole);
    cover->setInverted(true);
    cover->setAlphaThreshold(0.5f);
    RefPtr<ColorLayer> dim = ColorLayer::create({0, 0, 0, 150});
    cover->addChild(dim);
    scene->addChild(cover, 3);

    RefPtr<ShapeNode> slot = ShapeNode::create();
    slot->addRect({{100, 100}, {300, 200}}, {255, 255, 255, 255});
    RefPtr<ClippingNode> window = ClippingNode::create(slot);
    window->addChild(ColorLayer::create({255, 200, 0, 120}));

    bool stopped = false;
    const std::vector<std::function<void()>> changes = {
        [] {},
        [] {},
        [] {},
        [&] { hole->setPosition(60, -200); },
        [] {},
        [&] { cover->setAlphaThreshold(1.0f); },
        [] {},
        [&] { still->setColor({255, 120, 120}); },
        [] {},
        [] {},
        [&] { stopped = true; },
        [] {},
        [] {},
        [] {},
        [&] { stopped = false; },
        [] {},
        [&] { dim->setOpacity(90); },
        [] {},
        [] {},
        [&] {
            cover->removeFromParent();
            scene->addChild(window, 4);
        },
        [] {},
        [] {},
        [&] { slot->setPosition(200, 300); },
        [] {},
    };
    const RenderCounters before = host->renderer().counters();
    expectEveryFrameAsDrawnAfresh(changes, [&](std::size_t frame) {
        if (!stopped) moving->setPosition(100.0f + 29.0f * static_cast<float>(frame), 500.0f + 23.0f * static_cast<float>(frame));
    });
    // Stencils and the cover were kept (else the frames above prove nothing about them).
    EXPECT_GT(host->renderer().counters().keptStencils, before.keptStencils);
    EXPECT_GT(host->renderer().counters().keptCovers, before.keptCovers);
}

// A translucent rectangle blends its colour over exactly its own pixels, wherever it lies: inside
// the frame, past its edges, as tall as the frame or of a height no multiple of anything.
TEST_F(RenderTest, TranslucentFillsBlendExactlyTheirRectangle) {
    const Rect cases[] = {
        {{100, 100}, {300, 150}},
        {{-100, 1100}, {400, 300}},
        {{600, -50}, {60, 1400}},
        {{250, 500}, {2, 6}},
    };
    const Color4B ground{30, 60, 90, 255}, paint{250, 200, 10, 128};
    scene->addChild(ColorLayer::create(ground));
    for (const Rect& r : cases) {
        RefPtr<ColorLayer> fill = ColorLayer::create(paint, r.size);
        fill->setPosition(r.origin);
        scene->addChild(fill);
        host->step(1);
        const std::vector<std::uint8_t> frame = host->renderer().readPixels();
        fill->removeFromParent(true);
        const Rect inFrame = host->renderer().designToFrame().apply(r);
        const int w = host->renderer().width(), h = host->renderer().height();
        int wrong = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
                const bool inside = cx > inFrame.minX() && cx < inFrame.maxX() && cy > inFrame.minY() && cy < inFrame.maxY();
                const std::uint8_t* p = &frame[(static_cast<std::size_t>(y) * w + x) * 4];
                for (int c = 0; c < 3; ++c) {
                    const int under = c == 0 ? ground.r : c == 1 ? ground.g : ground.b;
                    const int over = c == 0 ? paint.r : c == 1 ? paint.g : paint.b;
                    const int expected = inside ? (over * paint.a + under * (255 - paint.a) + 127) / 255 : under;
                    if (std::abs(p[c] - expected) > (inside ? 2 : 0)) ++wrong;
                }
                if (p[3] != 255) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << "rectangle at " << r.origin.x << "," << r.origin.y;
    }
}

// A soft ring with a clear middle and corners, `scale` times its 40 × 40 pixels (each pixel
// repeated, as the nearest-pixel scaling the software renderer does).
RefPtr<Texture> ring(int scale) {
    const int size = 40 * scale;
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int px = x / scale, py = y / scale;
            const float d = std::hypot(static_cast<float>(px) - 19.5f, static_cast<float>(py) - 19.5f);
            const int alpha = std::clamp(static_cast<int>(255 - std::fabs(d - 14) * 60), 0, 255);
            pixels.insert(pixels.end(), {static_cast<std::uint8_t>(px * 6), static_cast<std::uint8_t>(py * 6), 128,
                                         static_cast<std::uint8_t>(alpha)});
        }
    }
    return Texture::fromPixels(size, size, pixels.data());
}

// The software renderer scales an image once into a copy of its own and then draws only the
// texels of that copy that are not fully transparent: a ring scaled up, tinted and faded, blended
// or added, draws exactly what the same ring made at that size draws unscaled, also where it
// reaches past the frame's edge.
TEST_F(RenderTest, ScaledImagesDrawTheSamePixelsAsTheirFullSizeCopy) {
    struct Case {
        BlendMode blend;
        Vec2 at;
    };
    const Case cases[] = {
        {BlendMode::Alpha, {300, 700}},
        {BlendMode::Additive, {300, 700}},
        {BlendMode::Alpha, {20, 1250}},
        {BlendMode::Additive, {700, 40}},
    };
    scene->addChild(ColorLayer::createGradient({40, 90, 200, 255}, {200, 30, 60, 255}));
    // The frame has half a pixel per point: scaled 6 times the ring is drawn 120 pixels wide,
    // as is the ring made 3 times larger drawn at scale 2.
    RefPtr<Sprite> scaled = Sprite::createWithTexture(ring(1));
    scaled->setScale(6);
    RefPtr<Sprite> fullSize = Sprite::createWithTexture(ring(3));
    fullSize->setScale(2);
    for (const Case& c : cases) {
        std::vector<std::vector<std::uint8_t>> frames;
        for (Sprite* sprite : {scaled.get(), fullSize.get()}) {
            sprite->setPosition(c.at);
            sprite->setColor({200, 255, 120});
            sprite->setOpacity(180);
            sprite->setBlendMode(c.blend);
            scene->addChild(sprite);
            host->step(1);
            frames.push_back(host->renderer().readPixels());
            sprite->removeFromParent(true);
        }
        const std::size_t index = static_cast<std::size_t>(&c - cases);
        EXPECT_TRUE(frames[0] == frames[1]) << "case " << index;
    }
}

TEST_F(RenderTest, NestedClippingShowsTheIntersection) {
    RefPtr<ShapeNode> rightHalf = ShapeNode::create();
    rightHalf->addRect({{360, 0}, {360, 1280}}, {255, 255, 255, 255});
    RefPtr<ClippingNode> outer = ClippingNode::create(rightHalf);
    RefPtr<ClippingNode> inner = ClippingNode::create(halfFaintStencil());
    inner->addChild(ColorLayer::create({255, 0, 0, 255}));
    outer->addChild(inner);
    scene->addChild(outer);
    host->step(1);
    const std::vector<std::uint8_t> frame = host->renderer().readPixels();
    EXPECT_LT(pixelAtDesign(frame, {260, 640}).r, 50);   // in the inner stencil, left of the outer
    EXPECT_GT(pixelAtDesign(frame, {460, 640}).r, 200);  // in both
    EXPECT_LT(pixelAtDesign(frame, {600, 100}).r, 50);   // in the outer only
}

TEST_F(RenderTest, FrameStatisticsShowOnlyWhileSwitchedOn) {
    host->step(2);
    const std::vector<std::uint8_t> without = host->renderer().readPixels();
    Director::shared().setStatsDisplayed(true);
    host->step(3);
    const auto* stats = dynamic_cast<const Label*>(Director::shared().statsNode());
    ASSERT_NE(stats, nullptr);
    EXPECT_NE(stats->string().find("60.0 fps"), std::string::npos) << stats->string();
    EXPECT_NE(host->renderer().readPixels(), without);  // drawn over the scene
    Director::shared().setStatsDisplayed(false);
    host->step(1);
    EXPECT_EQ(host->renderer().readPixels(), without);
}

}  // namespace
}  // namespace engine::testing
