/*
 * Checks how scene files become node trees, how timelines animate those trees, how finished trees
 * are reset for reuse, and how particle emitters end. A test writes small images and JSON files
 * into the content root, loads them through SceneLoader, and compares the nodes with the file's
 * values or with a second tree. The fixtures build on each other: the base one writes common
 * files, and two derived ones add an effect with a prototype or an animated node already in the
 * scene. Tests advance time with steps() and read load failures from the errors list.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "UiFixture.h"
#include "engine/core/InstantActions.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/NodeSearch.h"
#include "engine/ui/NumberLabel.h"
#include "engine/ui/ParticleEmitter.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/WidgetText.h"

namespace engine::testing {
namespace {

// Supplies the images and the particle file that several tests share. A derived fixture calls this
// SetUp first and then adds its own files.
class Loader : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        writeImage("img/a.png", 8, 8);
        writeImage("img/b.png", 16, 4);
        writeImage("img/digits.png", 120, 20);  // 12 cells of 10 × 20: ".", "/", "0" … "9"
        // Emission ends after 0.05 s and a particle lives 0.1 s, so the effect is over about 0.15
        // s after it starts.
        writeFile("spark.json", R"({"format": "shardline-particles", "version": 1, "texture": "img/a.png",
            "duration": 0.05, "burst": 5, "life": 0.1})");
    }
};

// Each broken file must give a null tree and exactly one error, which names the file asked for and
// the cause. One fault must not be reported again at each level of embedding.
TEST_F(Loader, BrokenFilesGiveOneErrorAndNoTree) {
    writeFile("Good_Inner.csb",
              sceneText(R"({"type": "node", "children": [{"type": "sprite", "image": "img/a.png"}]})"));
    writeFile("Not_Json.csb", "{ nope");
    writeFile("Bad_Type.csb", sceneText(R"({"type": "gizmo"})"));
    writeFile(
        "Missing_Image.csb",
        sceneText(
            R"({"type": "node", "children": [{"type": "sprite", "name": "S", "image": "img/none.png"}]})"));
    writeFile(
        "Missing_Atlas.csb",
        sceneText(
            R"({"type": "numberLabel", "name": "N", "atlas": "img/nodigits.png", "glyphSize": [10, 20]})"));
    writeFile("Embeds_Missing.csb",
              sceneText(R"({"type": "node", "children": [{"type": "file", "file": "Nowhere.csb"}]})"));
    writeFile("Embeds_Broken.csb",
              sceneText(R"({"type": "node", "children": [{"type": "file", "file": "Not_Json.csb"}]})"));
    // A file that embeds itself has to be recognised, or loading it would recurse without end.
    writeFile("Embeds_Itself.csb",
              sceneText(R"({"type": "node", "children": [{"type": "file", "file": "Embeds_Itself.csb"}]})"));
    writeFile("Ping.csb",
              sceneText(R"({"type": "node", "children": [{"type": "file", "file": "Pong.csb"}]})"));
    // Closes a cycle of two files. The sound file comes first, so the cycle must still be noticed
    // after another embedded file has been completed.
    writeFile("Pong.csb", sceneText(R"({"type": "node", "children": [
        {"type": "file", "file": "Good_Inner.csb"}, {"type": "file", "file": "Ping.csb"}]})"));
    // The fault lies one level down: the error must name this outer file and also the image that
    // the inner one lacks.
    writeFile("Embeds_Missing_Image.csb",
              sceneText(R"({"type": "node", "children": [{"type": "file", "file": "Missing_Image.csb"}]})"));
    // Leaves out the duration, and the error for the scene that uses this file must mention it.
    writeFile("Bad_Particles.json",
              R"({"format": "shardline-particles", "version": 1, "texture": "img/a.png"})");
    writeFile("Uses_Bad_Particles.csb", sceneText(R"({"type": "particle", "file": "Bad_Particles.json"})"));
    // The tree's own image exists; the missing one appears only in a timeline key at frame 5.
    // Loading the tree must fail already, not playback five frames later.
    writeFile(
        "Missing_Key_Image.csb",
        sceneText(R"({"type": "node", "children": [{"type": "sprite", "name": "S", "image": "img/a.png"}]})",
                  R"({"lastFrame": 5, "tracks": [{"target": "S", "property": "image",
            "keys": [{"frame": 5, "value": "img/gone.png"}]}]})"));

    struct Case {
        const char* file;
        const char* expected;  // part of the one error line
    };
    const Case cases[] = {
        {"Nowhere.csb", "not found"},
        {"Not_Json.csb", "not valid JSON"},
        {"Bad_Type.csb", "unknown node type"},
        {"Missing_Image.csb", "img/none.png"},
        {"Missing_Atlas.csb", "img/nodigits.png"},
        {"Embeds_Missing.csb", "embedded file \"Nowhere.csb\": not found"},
        {"Embeds_Broken.csb", "embedded file \"Not_Json.csb\""},
        {"Embeds_Itself.csb", "inside itself"},
        {"Ping.csb", "inside itself"},
        {"Embeds_Missing_Image.csb", "img/none.png"},
        {"Uses_Bad_Particles.csb", "duration"},
        {"Missing_Key_Image.csb", "img/gone.png"},
    };
    for (const Case& c : cases) {
        // The list is cleared for each attempt, so a cached failure has to be reported again and
        // not just return null in silence.
        for (int attempt = 0; attempt < 2; ++attempt) {  // the second time the parse is cached
            errors.clear();
            EXPECT_FALSE(SceneLoader::load(c.file)) << c.file;
            ASSERT_EQ(errors.size(), 1u) << c.file;
            EXPECT_NE(errors[0].find(c.file), std::string::npos) << errors[0];
            EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
        }
    }
    errors.clear();
    // The file is a sound scene without a timeline, so only the request for its timeline fails.
    EXPECT_FALSE(SceneLoader::loadTimeline("Good_Inner.csb"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("has no timeline"), std::string::npos) << errors[0];
}

// Loads one scene that contains each kind of widget and an embedded file, then checks the types,
// the placement, the text access and the searches on the resulting tree.
TEST_F(Loader, BuildsTheTreeWithWidgetsAndEmbeddedFiles) {
    // The inner root's name and its opacity of 10 must both give way to the embedding node: the
    // badge is later found as ProjectNode_Top with an opacity of 255.
    writeFile("Node_Badge.csb",
              sceneText(R"({"type": "node", "name": "BadgeRoot", "opacity": 10, "children": [
        {"type": "sprite", "name": "Image_Top", "image": "img/b.png"}]})"));
    // Two sprites are called Image_Top, one inside the badge and one directly under the root; the
    // search check further down depends on that.
    writeFile("Scene_Test.csb",
              sceneText(R"({"type": "node", "name": "Root", "size": [720, 1280], "children": [
        {"type": "node", "name": "Node_UI_Top", "position": [0, 1000], "children": [
            {"type": "button", "name": "Button_Pause", "tag": 5, "normal": "img/a.png", "size": [80, 60],
             "position": [100, 100], "z": 2},
            {"type": "numberLabel", "name": "AtlasLabel_Score", "atlas": "img/digits.png", "glyphSize": [10, 20],
             "startChar": ".", "text": "100/"},
            {"type": "file", "name": "ProjectNode_Top", "file": "Node_Badge.csb", "position": [5, 6], "tag": 9},
            {"type": "text", "name": "Text_Name", "text": "Player1", "font": {"size": 20}}
        ]},
        {"type": "scrollView", "name": "ScrollView_top", "size": [600, 400], "innerSize": [600, 2000], "children": [
            {"type": "sprite", "name": "Row", "image": "img/a.png", "position": [10, 1990]}]},
        {"type": "particle", "name": "Sparks", "file": "spark.json"},
        {"type": "imageView", "name": "Image_Panel", "image": "img/b.png", "slice": [4, 1, 4, 2], "size": [300, 90]},
        {"type": "sprite", "name": "Image_Top", "image": "img/a.png"}
    ]})"));

    RefPtr<Node> root = SceneLoader::load("Scene_Test.csb");
    ASSERT_TRUE(root) << (errors.empty() ? "" : errors[0]);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(root->name(), "Root");
    EXPECT_EQ(root->contentSize(), (Size{720, 1280}));

    Node* top = root->getChildByName("Node_UI_Top");
    ASSERT_NE(top, nullptr);
    // The cast gives null for a missing child and for one of the wrong type, so the single
    // assertion after it covers both.
    auto* button = dynamic_cast<Button*>(top->getChildByName("Button_Pause"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->tag(), 5);
    EXPECT_EQ(button->localZOrder(), 2);
    // The size comes from the file, not from the 8 × 8 image.
    EXPECT_EQ(button->contentSize(), (Size{80, 60}));
    EXPECT_EQ(button->anchorPoint(), (Vec2{0.5f, 0.5f}));

    auto* score = dynamic_cast<NumberLabel*>(top->getChildByName("AtlasLabel_Score"));
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->getString(), "100/");
    // Four characters in cells of 10 × 20 make 40 × 20.
    EXPECT_EQ(score->contentSize(), (Size{40, 20}));
    // The sheet has 120 / 10 = 12 cells from '.' onwards in character order, so the last one is
    // '9' and ':' would need a thirteenth.
    EXPECT_TRUE(score->hasGlyph('.'));
    EXPECT_TRUE(score->hasGlyph('9'));
    EXPECT_FALSE(score->hasGlyph(':'));

    // The embedded file's root stands in for the embedding node and takes its placement.
    Node* badge = top->getChildByName("ProjectNode_Top");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->tag(), 9);
    EXPECT_EQ(badge->position(), (Vec2{5, 6}));
    EXPECT_EQ(badge->opacity(), 255);
    EXPECT_NE(badge->getChildByName("Image_Top"), nullptr);

    auto* name = dynamic_cast<TextLabel*>(top->getChildByName("Text_Name"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getString(), "Player1");
    // The exact width depends on the font, so the test only asks for a plausible minimum.
    EXPECT_GT(name->contentSize().width, 20);

    auto* scroll = dynamic_cast<ScrollView*>(root->getChildByName("ScrollView_top"));
    ASSERT_NE(scroll, nullptr);
    // A scroll view's children from the file go into its inner container, not directly under the
    // view.
    EXPECT_NE(scroll->innerContainer()->getChildByName("Row"), nullptr);
    EXPECT_EQ(scroll->innerContainerSize(), (Size{600, 2000}));
    // The view is 400 high and its content 2000, so showing the top means an offset of 400 - 2000
    // = -1600.
    EXPECT_EQ(scroll->scrollOffset().y, -1600);  // starts showing the top of its content

    EXPECT_NE(dynamic_cast<ParticleEmitter*>(root->getChildByName("Sparks")), nullptr);
    auto* panel = dynamic_cast<ImageView*>(root->getChildByName("Image_Panel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->sliceInsets(), (SliceInsets{4, 1, 4, 2}));
    EXPECT_EQ(panel->contentSize(), (Size{300, 90}));

    // Screens fill labels without knowing which kind of label the file made.
    EXPECT_TRUE(setNodeText(score, ".42"));
    EXPECT_EQ(score->getString(), ".42");
    EXPECT_TRUE(setNodeText(name, "Ana"));
    EXPECT_EQ(nodeText(name), "Ana");
    EXPECT_TRUE(setNodeText(button, "GO"));
    EXPECT_EQ(nodeText(button), "GO");
    // A plain node has no text to set, and a null node is tolerated: both return false.
    EXPECT_FALSE(setNodeText(top, "x"));
    EXPECT_FALSE(setNodeText(nullptr, "x"));
    // Having no text at all differs from having an empty text, hence the optional.
    EXPECT_EQ(nodeText(top), std::nullopt);

    // Pre-order search finds the first "Image_Top", the one inside the embedded badge.
    EXPECT_EQ(findNodeByName(root.get(), "Image_Top"), badge->getChildByName("Image_Top"));
    // The search must also descend into a scroll view's inner container to find this one.
    EXPECT_EQ(findNodeByName(root.get(), "Row"), scroll->innerContainer()->getChildByName("Row"));
    // The starting node is itself a candidate.
    EXPECT_EQ(findNodeByName(root.get(), "Root"), root.get());
    EXPECT_EQ(findNodeByName(root.get(), "Nope"), nullptr);
    EXPECT_EQ(findNodeByName(nullptr, "Root"), nullptr);
    // The tag was given to the embedding node, and the root of the embedded file now carries it.
    EXPECT_EQ(findNodeByTag(root.get(), 9), badge);

    // Parsed once, shared afterwards; each load makes new nodes.
    EXPECT_EQ(SceneLoader::describe("Scene_Test.csb"), SceneLoader::describe("Scene_Test.csb"));
    // The description is shared but the nodes are not, so changing one loaded tree leaves the next
    // one alone.
    EXPECT_NE(SceneLoader::load("Scene_Test.csb"), root);
}

// Loads a scene and a particle file while they are sound, spoils both on disk and clears the
// caches. What was remembered from the first load must not hide the damage.
TEST_F(Loader, AfterTheCacheIsClearedFilesAreCheckedAgain) {
    writeImage("img/gone.png", 4, 4);
    writeFile("Scene_Gone.csb", sceneText(R"({"type": "sprite", "image": "img/gone.png"})"));
    // These loads must succeed first, so that there is something in the caches to go stale.
    ASSERT_TRUE(SceneLoader::load("Scene_Gone.csb"));
    ASSERT_TRUE(ParticleEmitter::create("spark.json", 1));
    std::filesystem::remove(std::filesystem::path(contentRoot()) / "img/gone.png");
    writeFile("spark.json", R"({"format": "shardline-particles", "version": 1, "texture": "img/a.png"})");
    // Scene data and textures are cached separately, so both caches are emptied.
    SceneLoader::clearCache();
    TextureCache::shared().clear();
    // Repeats the load to show that the error comes every time and not just on the first try after
    // clearing.
    for (int attempt = 0; attempt < 3; ++attempt) {
        errors.clear();
        EXPECT_FALSE(SceneLoader::load("Scene_Gone.csb"));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("img/gone.png\", which is missing"), std::string::npos) << errors[0];
    }
    // Particle files are parsed afresh too: this one has lost its duration.
    EXPECT_FALSE(ParticleEmitter::create("spark.json", 1));
}

// Resolves a scene with an embedded file into a prototype, deletes both files, and then builds
// from memory.
TEST_F(Loader, APrototypeBuildsFreshTreesWithoutReadingItsFilesAgain) {
    writeImage("img/a.png", 4, 4);
    writeFile("Node_Inner.csb", sceneText(R"({"type": "sprite", "name": "S", "image": "img/a.png"})"));
    writeFile("Node_Fx.csb", sceneText(R"({"type": "node", "name": "Fx", "children": [
        {"type": "file", "name": "In", "file": "Node_Inner.csb"}]})",
                                       R"({"lastFrame": 4})"));
    const auto prototype = SceneLoader::prototype("Node_Fx.csb");
    ASSERT_TRUE(prototype);
    EXPECT_EQ(SceneLoader::prototype("Node_Fx.csb"), prototype) << "resolved once, then shared";
    // Deleted before the first build, so even that one cannot depend on the disk.
    std::filesystem::remove(std::filesystem::path(contentRoot()) / "Node_Fx.csb");
    std::filesystem::remove(std::filesystem::path(contentRoot()) / "Node_Inner.csb");
    const RefPtr<Node> first = prototype->build();
    const RefPtr<Node> second = prototype->build();
    ASSERT_TRUE(first && second);
    // Two builds give two separate trees.
    EXPECT_NE(first, second);
    EXPECT_TRUE(findNodeByName(second.get(), "In")) << "with its embedded file";
    EXPECT_TRUE(prototype->timeline());
    EXPECT_TRUE(errors.empty());
    // Once the cache is empty the prototype has to be resolved again, which now fails because its
    // file is gone. The pointer held above does not prevent that.
    SceneLoader::clearCache();
    EXPECT_FALSE(SceneLoader::prototype("Node_Fx.csb"));
    EXPECT_EQ(errors.size(), 1u);
}

// Every state a tree's nodes show or act on, depth first; particles, which hang on each
// emitter's seed, are compared on their own.
std::string stateOf(const Node& node) {
    // Writes the state as text, so a failed comparison shows which value differs. The 8-bit
    // opacity and colour parts are widened to int, since a stream would print them as characters.
    std::ostringstream out;
    out << typeid(node).name() << ' ' << node.name() << " tag " << node.tag() << " z " << node.localZOrder()
        << " at " << node.position().x << ',' << node.position().y << " anchor " << node.anchorPoint().x << ','
        << node.anchorPoint().y << " scale " << node.scaleX() << ',' << node.scaleY() << " turn "
        << node.rotation() << " size " << node.contentSize().width << ',' << node.contentSize().height
        << " visible " << node.isVisible() << " opacity " << int{node.opacity()} << " colour "
        << int{node.color().r} << ',' << int{node.color().g} << ',' << int{node.color().b};
    if (const auto* sprite = dynamic_cast<const Sprite*>(&node)) {
        const Rect& rect = sprite->textureRect();
        // A sprite without a texture is written with a dash in place of its name, so it differs
        // from one that has an image.
        out << " image " << (sprite->texture() ? sprite->texture()->sourceName() : "-") << " rect "
            << rect.origin.x << ',' << rect.origin.y << ',' << rect.size.width << ',' << rect.size.height
            << " flips " << sprite->isFlippedX() << sprite->isFlippedY() << " blend "
            << static_cast<int>(sprite->blendMode());
    }
    if (const auto* emitter = dynamic_cast<const ParticleEmitter*>(&node)) {
        const ParticleSimulation& simulation = emitter->simulation();
        out << " emitting " << simulation.isEmitting() << " auto-remove " << emitter->isAutoRemoveOnFinish()
            << " life " << simulation.description().life.mean;
    }
    out << '\n';
    // Children are written in their current order, so two trees with the same nodes in a different
    // drawing order do not compare equal.
    for (const RefPtr<Node>& child : node.children()) out << stateOf(*child);
    return out.str();
}

std::vector<ParticleEmitter*> emittersOf(Node& tree) {
    // Looks at direct children only and keeps their order, so the same index means the same
    // emitter in two trees of equal shape. The pointers are borrowed and last only as long as the
    // tree does.
    std::vector<ParticleEmitter*> found;
    for (const RefPtr<Node>& child : tree.children())
        if (auto* emitter = dynamic_cast<ParticleEmitter*>(child.get())) found.push_back(emitter);
    return found;
}

// Adds an effect whose timeline changes many properties, which gives a reset plenty to undo, along
// with the prototype that makes copies of it.
class ReusedTrees : public Loader {
protected:
    void SetUp() override {
        Loader::SetUp();
        writeFile("burst.json", R"({"format": "shardline-particles", "version": 1, "texture": "img/a.png",
            "duration": 0.1, "burst": 6, "emissionRate": 40, "maxParticles": 12, "life": [0.3, 0.1],
            "speed": [120, 40], "angle": [90, 180], "gravity": [0, -500], "spin": [0, 300]})");
        // By frame 30 Flash is 2.5 times its size, blue and fully transparent, while Ring is
        // hidden, shows the other image and sits at (40, -20). The two emitters share a particle
        // file but differ in name and position, so mixing them up would be noticed.
        writeFile("Node_Blast.csb", sceneText(R"({"type": "node", "name": "Blast", "size": [10, 10], "children": [
            {"type": "sprite", "name": "Flash", "image": "img/a.png", "color": [200, 100, 50]},
            {"type": "sprite", "name": "Ring", "image": "img/b.png", "scale": 0.5, "z": 2},
            {"type": "particle", "name": "Sparks", "file": "burst.json"},
            {"type": "particle", "name": "Shards", "file": "burst.json", "position": [3, 4]}]})",
                                              R"({"lastFrame": 30, "tracks": [
            {"target": "Flash", "property": "scale", "keys": [{"frame": 0, "value": [1, 1], "ease": "quadOut"}, {"frame": 12, "value": [2.5, 2.5]}]},
            {"target": "Flash", "property": "opacity", "keys": [{"frame": 0, "value": 255}, {"frame": 20, "value": 0}]},
            {"target": "Flash", "property": "color", "keys": [{"frame": 0, "value": [200, 100, 50]}, {"frame": 10, "value": [0, 0, 255]}]},
            {"target": "Ring", "property": "image", "keys": [{"frame": 0, "value": "img/b.png"}, {"frame": 8, "value": "img/a.png"}]},
            {"target": "Ring", "property": "visible", "keys": [{"frame": 0, "value": true}, {"frame": 25, "value": false}]},
            {"target": "Ring", "property": "position", "keys": [{"frame": 0, "value": [0, 0]}, {"frame": 30, "value": [40, -20]}]}
            ]})"));
        prototype = SceneLoader::prototype("Node_Blast.csb");
        ASSERT_TRUE(prototype) << (errors.empty() ? "" : errors[0]);
    }

    // Plays the tree's timeline in the scene for `frames` frames.
    RefPtr<Timeline> play(Node& tree, int frames) {
        // The tree joins the scene, the timeline is attached to it, and only then does playback
        // start; false means that it does not loop.
        scene->addChild(&tree);
        RefPtr<Timeline> timeline = prototype->timeline();
        tree.runAction(timeline);
        timeline->play(false);
        steps(frames);
        return timeline;
    }

    // Made in SetUp and shared with the loader; the tests call build() on it for new trees and
    // timeline() for new timelines.
    std::shared_ptr<const ScenePrototype> prototype;
};

// Plays one tree to its end and alters it further, then resets it and compares it with an
// untouched tree, first at rest and then frame by frame.
TEST_F(ReusedTrees, AFinishedTreeComesBackAsAFreshOneAndPlaysTheSame) {
    RefPtr<Node> used = prototype->build();
    const RefPtr<Node> fresh = prototype->build();
    ASSERT_TRUE(used && fresh);
    // 40 frames go past the last frame, 30, so the timeline has finished.
    play(*used, 40);
    // What a timeline and a game may leave behind on a finished effect.
    auto* ring = dynamic_cast<Sprite*>(used->getChildByName("Ring"));
    ring->setFlippedX(true);
    ring->setBlendMode(BlendMode::Additive);
    // Emitter settings that no track touches: the reset has to restore these as well as what the
    // timeline changed.
    emittersOf(*used)[0]->shortenLives(0.5f);
    emittersOf(*used)[1]->setAutoRemoveOnFinish(true);
    std::vector<std::uint64_t> oldSeeds;
    // Recorded now because the reset replaces them.
    for (ParticleEmitter* emitter : emittersOf(*used)) oldSeeds.push_back(emitter->simulation().seed());
    // Guards the test itself: if the trees were still equal here, finding them equal after the
    // reset would prove nothing.
    ASSERT_NE(stateOf(*used), stateOf(*fresh));
    // A tree that is still in a scene cannot be reset, so it is taken out first.
    used->removeFromParent(true);

    ASSERT_TRUE(resetNodeTree(SceneLoader::describe("Node_Blast.csb")->root, *used));
    const RefPtr<Node> reused = std::move(used);
    EXPECT_EQ(stateOf(*reused), stateOf(*fresh));
    const std::vector<ParticleEmitter*> emitters = emittersOf(*reused);
    // Must hold before the loop below uses the same index for oldSeeds.
    ASSERT_EQ(emitters.size(), 2u);
    for (std::size_t i = 0; i < emitters.size(); ++i)
        EXPECT_NE(emitters[i]->simulation().seed(), oldSeeds[i]) << "each emitter takes a new seed";

    // Played side by side, the two show the same frames; each emitter's particles are those a
    // new simulation from its description and seed makes.
    scene->addChild(fresh.get());
    for (Node* tree : {fresh.get(), reused.get()}) {
        RefPtr<Timeline> timeline = prototype->timeline();
        tree->runAction(timeline);
        timeline->play(false);
    }
    // Built before the first step from the same descriptions and seeds, so these simulations start
    // level with the emitters they are compared with.
    std::vector<ParticleSimulation> expected;
    for (ParticleEmitter* emitter : emitters)
        expected.emplace_back(emitter->simulation().description(), emitter->simulation().seed());
    // Joins the scene only after its timeline was started, whereas the fresh tree joined before;
    // the frames must match all the same.
    scene->addChild(reused.get());
    // Runs past the last frame, 30, so the held end state is compared too.
    for (int frame = 0; frame < 35; ++frame) {
        steps(1);
        ASSERT_EQ(stateOf(*reused), stateOf(*fresh)) << "frame " << frame;
        for (std::size_t i = 0; i < emitters.size(); ++i) {
            // Advances the reference by the same fixed step as the scene. The floats below are
            // compared exactly, which works only if both sides go through the same sequence of
            // steps.
            expected[i].step(HeadlessHost::kStep);
            const std::vector<Particle>& shown = emitters[i]->simulation().particles();
            // Stops on a difference in size, since the loop below uses one index for both lists.
            ASSERT_EQ(shown.size(), expected[i].particles().size()) << "frame " << frame;
            for (std::size_t p = 0; p < shown.size(); ++p) {
                const Particle& a = shown[p];
                const Particle& b = expected[i].particles()[p];
                ASSERT_TRUE(a.position == b.position && a.velocity == b.velocity && a.age == b.age &&
                            a.life == b.life && a.rotation == b.rotation && a.startSize == b.startSize &&
                            a.endSize == b.endSize && a.spin == b.spin)
                    << "frame " << frame << ", emitter " << i << ", particle " << p;
            }
        }
    }
}

// Each case leaves a tree in a condition that rules out reuse. resetNodeTree() must refuse it, and
// recycle() must not let it come back from a later build().
TEST_F(ReusedTrees, ATreeStillHeldOrChangedInShapeIsNotReset) {
    const NodeDescription& root = SceneLoader::describe("Node_Blast.csb")->root;
    // The state of an untouched build, against which each later build is measured.
    const std::string asBuilt = stateOf(*prototype->build());
    struct Case {
        const char* what;
        // Receives the tree's own reference and a spare one; a case that needs an extra owner
        // stores it in the second.
        std::function<void(RefPtr<Node>&, RefPtr<Node>&)> leave;  // (tree, a holder outside)
    };
    // The last case gives Sparks the z order it already has, which still moves it past Shards. The
    // two are of the same type, so a check of types alone would not notice the swap.
    const Case cases[] = {
        {"held elsewhere", [](RefPtr<Node>& tree, RefPtr<Node>& holder) { holder = tree; }},
        {"a child held elsewhere",
         [](RefPtr<Node>& tree, RefPtr<Node>& holder) { holder = RefPtr<Node>(tree->getChildByName("Ring")); }},
        {"still in a scene", [this](RefPtr<Node>& tree, RefPtr<Node>&) { scene->addChild(tree.get()); }},
        {"a child removed", [](RefPtr<Node>& tree, RefPtr<Node>&) { tree->removeChildByName("Sparks"); }},
        {"a child added", [](RefPtr<Node>& tree, RefPtr<Node>&) { tree->addChild(Node::create().get()); }},
        {"a child moved in drawing order",
         [](RefPtr<Node>& tree, RefPtr<Node>&) { tree->getChildByName("Flash")->setLocalZOrder(5); }},
        {"two emitters swapped", [](RefPtr<Node>& tree, RefPtr<Node>&) { tree->getChildByName("Sparks")->setLocalZOrder(0); }},
    };
    for (const Case& c : cases) {
        RefPtr<Node> tree = prototype->build();
        // Declared inside the loop, so the extra reference is dropped at the end of each case.
        RefPtr<Node> holder;
        c.leave(tree, holder);
        EXPECT_FALSE(resetNodeTree(root, *tree)) << c.what;
        // Hands the unsuitable tree over anyway. The next build() must match a fresh one, whether
        // the tree was discarded or not.
        prototype->recycle(std::move(tree));
        const RefPtr<Node> built = prototype->build();
        ASSERT_TRUE(built);
        EXPECT_EQ(stateOf(*built), asBuilt) << c.what;
        // One case leaves its tree in the scene; clearing it lets the next case start with an
        // empty one.
        scene->removeAllChildren();
    }
}

// Takes relative names through both kinds of stale answer, remembered as missing and remembered as
// found, and through the two events that drop them.
TEST_F(Loader, PathLookupsHoldUntilTheCachesClearOrTheSearchChanges) {
    FileUtils& files = FileUtils::shared();
    const std::filesystem::path late = std::filesystem::path(contentRoot()) / "late.json";
    EXPECT_FALSE(files.exists("late.json"));
    writeFile("late.json", "{}");
    EXPECT_FALSE(files.exists("late.json")) << "a missing name is remembered as missing";
    // Clearing the scene cache also forgets path lookups, so the file written above is now found.
    SceneLoader::clearCache();
    EXPECT_EQ(files.fullPathFor("late.json"), late.string());
    std::filesystem::remove(late);
    EXPECT_TRUE(files.exists("late.json")) << "a found name is remembered as found";
    // The name was still reported as found although its file is gone; adding any search path, even
    // an unrelated one, forces a new look.
    files.addSearchPath("elsewhere");
    EXPECT_FALSE(files.exists("late.json")) << "a new search path forgets the lookups";
    // Absolute names always ask the file system: records are written while the game runs.
    EXPECT_FALSE(files.exists(late.string()));
    // No cache is cleared between this write and the check after it, so the change from missing to
    // found must come from the disk.
    writeFile("late.json", "{}");
    EXPECT_TRUE(files.exists(late.string()));
}

// Uses a content root that is only a folder name, so resolving a file depends on the working
// directory as well as on the search path.
TEST_F(Loader, LoadsThroughAContentRootGivenRelativeToTheWorkingDirectory) {
    writeFile("res/Scene_Rel.csb",
              sceneText(R"({"type": "particle", "name": "P", "file": "spark.json"})", R"({"lastFrame": 1})"));
    // The working directory belongs to the whole process, so it is saved here and put back before
    // the checks.
    const std::filesystem::path previous = std::filesystem::current_path();
    const std::filesystem::path root(contentRoot());
    // With a root such as /tmp/x/content, the process moves to /tmp/x and the root is then given
    // as just "content".
    std::filesystem::current_path(root.parent_path());
    FileUtils::shared().setContentRoot(root.filename().string());  // as the desktop passes "content"
    // The scene lies in res and is found through this path, while the particle file and its image
    // lie directly in the root; both places must work in one load.
    FileUtils::shared().addSearchPath("res");
    RefPtr<Node> loaded = SceneLoader::load("Scene_Rel.csb");
    RefPtr<Timeline> timeline = SceneLoader::loadTimeline("Scene_Rel.csb");
    std::filesystem::current_path(previous);
    EXPECT_TRUE(loaded) << (errors.empty() ? "" : errors[0]);
    EXPECT_TRUE(timeline);
    EXPECT_TRUE(errors.empty());
}

// Puts a node with one sprite into the scene and attaches its timeline, leaving each test to
// decide how it is played.
class TimelineOnNodes : public Loader {
protected:
    void SetUp() override {
        Loader::SetUp();
        for (const char* colour : {"0", "1", "2", "3"})
            writeImage(std::string("img/jewel_") + colour + ".png", 4, 4);
        // The image changes at frames 0, 5, 10 and 15, and opacity climbs from 0 to 200 over 20
        // frames, 10 per frame, so image and opacity together reveal the frame shown. The two
        // named ranges, 0 to 9 and 10 to 20, divide the same tracks.
        writeFile(
            "Node_Jewel.csb",
            sceneText(
                R"({"type": "node", "children": [{"type": "sprite", "name": "Gem", "image": "img/jewel_0.png"}]})",
                R"({"lastFrame": 20,
                "animations": [{"name": "animation0", "start": 0, "end": 9}, {"name": "animation1", "start": 10, "end": 20}],
                "tracks": [
                  {"target": "Gem", "property": "image", "keys": [{"frame": 0, "value": "img/jewel_0.png"},
                     {"frame": 5, "value": "img/jewel_1.png"}, {"frame": 10, "value": "img/jewel_2.png"},
                     {"frame": 15, "value": "img/jewel_3.png"}]},
                  {"target": "Gem", "property": "opacity", "keys": [{"frame": 0, "value": 0}, {"frame": 20, "value": 200}]}
                ],
                "events": [{"frame": 4, "name": "flash"}]})"));
        node = SceneLoader::load("Node_Jewel.csb");
        ASSERT_TRUE(node);
        scene->addChild(node.get());
        timeline = SceneLoader::loadTimeline("Node_Jewel.csb");
        ASSERT_TRUE(timeline);
        // Makes the node the timeline's target, which is how its tracks find the sprite by name.
        node->runAction(timeline);
    }

    // Returns an empty string when the sprite or its texture is missing, so a comparison fails
    // with a readable message instead of a crash.
    std::string gemImage() const {
        auto* gem = dynamic_cast<Sprite*>(node->getChildByName("Gem"));
        return gem && gem->texture() ? gem->texture()->sourceName() : "";
    }

    // A reference besides the scene's own; a test about the node's removal has to clear it, or the
    // node would stay alive.
    RefPtr<Node> node;
    RefPtr<Timeline> timeline;
};

TEST_F(TimelineOnNodes, GoToFrameAndHoldShowsThatFramesImage) {
    struct Case {
        int frame;
        const char* image;
        std::uint8_t opacity;
    };
    // Images hold until their next key, so frame 14 still shows the one set at 10, while opacity
    // is interpolated: 14 × 10 = 140. Frame 99 lies past the end and is shown as the last frame,
    // 20, with an opacity of 200.
    const Case cases[] = {{0, "img/jewel_0.png", 0},
                          {5, "img/jewel_1.png", 50},
                          {14, "img/jewel_2.png", 140},
                          {15, "img/jewel_3.png", 150},
                          {99, "img/jewel_3.png", 200}};
    for (const Case& c : cases) {
        timeline->gotoFrameAndPause(c.frame);
        steps(30);  // holding: time changes nothing
        EXPECT_EQ(gemImage(), c.image) << c.frame;
        EXPECT_EQ(node->getChildByName("Gem")->opacity(), c.opacity) << c.frame;
        EXPECT_FALSE(timeline->isPlaying());
    }
}

// A track's value at a frame by its definition (the keys eased), in the form its node shows it.
std::string expectedOn(const Track& track, int frame) {
    // A key value holds one type at a time, so just one of the branches below writes the text.
    const std::optional<KeyValue> value = sampleTrack(track, frame);
    std::ostringstream out;
    out.precision(9);  // every bit of a float
    if (const auto* pair = std::get_if<Vec2>(&*value)) out << pair->x << ',' << pair->y;
    if (const auto* number = std::get_if<float>(&*value)) {
        // The node stores opacity in 8 bits, so the sampled number is limited and rounded in the
        // same way. Going from 255 at frame 2 to 0 at frame 9, frame 3 gives 218.57, which is
        // shown as 219.
        if (track.property == TrackProperty::Opacity) {
            out << std::lround(std::clamp(*number, 0.0f, 255.0f));
        } else {
            out << *number;
        }
    }
    if (const auto* shown = std::get_if<bool>(&*value)) out << *shown;
    if (const auto* color = std::get_if<Color3B>(&*value)) out << int{color->r} << ',' << int{color->g} << ',' << int{color->b};
    if (const auto* image = std::get_if<std::string>(&*value)) out << *image;
    return out.str();
}

std::string shownOn(const Node& node, TrackProperty property) {
    // Reads the property back in the same format that expectedOn() writes. The separators and the
    // precision of the two must change together, or equal values would compare as different.
    std::ostringstream out;
    out.precision(9);
    switch (property) {
        case TrackProperty::Position:
            out << node.position().x << ',' << node.position().y;
            break;
        case TrackProperty::Scale:
            out << node.scaleX() << ',' << node.scaleY();
            break;
        case TrackProperty::Rotation:
            out << node.rotation();
            break;
        case TrackProperty::Opacity:
            out << int{node.opacity()};
            break;
        case TrackProperty::Visible:
            out << node.isVisible();
            break;
        case TrackProperty::Color:
            out << int{node.color().r} << ',' << int{node.color().g} << ',' << int{node.color().b};
            break;
        case TrackProperty::Image: {
            // The cast is to a reference, so an image track aimed at something other than a sprite
            // throws instead of passing unnoticed.
            const auto& sprite = dynamic_cast<const Sprite&>(node);
            out << sprite.texture()->sourceName();
            break;
        }
    }
    return out.str();
}

// Compares what the playing nodes show with each track sampled on its own at that frame, so any
// shortcut taken during playback must give the same result as the keys.
TEST_F(Loader, APlayingTimelineShowsEveryFrameAsItsKeysGiveIt) {
    // Tracks that start late and end early, with every ease, a held key and a single key.
    writeFile("Node_Anim.csb", sceneText(R"({"type": "node", "children": [
        {"type": "sprite", "name": "A", "image": "img/a.png"}, {"type": "sprite", "name": "B", "image": "img/b.png"}]})",
                                          R"({"lastFrame": 40, "tracks": [
        {"target": "A", "property": "position", "keys": [{"frame": 3, "value": [0, 0], "ease": "quadIn"}, {"frame": 17, "value": [30, -7], "ease": "hold"}, {"frame": 29, "value": [1, 2]}]},
        {"target": "A", "property": "scale", "keys": [{"frame": 0, "value": [1, 1], "ease": "quadInOut"}, {"frame": 13, "value": [2.5, 0.5]}]},
        {"target": "A", "property": "rotation", "keys": [{"frame": 5, "value": 0, "ease": "quadOut"}, {"frame": 36, "value": 270}]},
        {"target": "A", "property": "opacity", "keys": [{"frame": 2, "value": 255}, {"frame": 9, "value": 0}, {"frame": 23, "value": 128, "ease": "quadIn"}, {"frame": 31, "value": 7}]},
        {"target": "B", "property": "color", "keys": [{"frame": 4, "value": [255, 0, 10]}, {"frame": 19, "value": [3, 200, 255]}]},
        {"target": "B", "property": "visible", "keys": [{"frame": 6, "value": false}, {"frame": 12, "value": true}, {"frame": 30, "value": false}]},
        {"target": "B", "property": "image", "keys": [{"frame": 8, "value": "img/a.png"}, {"frame": 21, "value": "img/b.png"}]},
        {"target": "", "property": "opacity", "keys": [{"frame": 10, "value": 99}]}
        ]})"));
    const RefPtr<Node> tree = SceneLoader::load("Node_Anim.csb");
    const RefPtr<Timeline> timeline = SceneLoader::loadTimeline("Node_Anim.csb");
    ASSERT_TRUE(tree && timeline) << (errors.empty() ? "" : errors[0]);
    scene->addChild(tree.get());
    tree->runAction(timeline);
    // Frame 0 must be on show as soon as playback starts, because the loop checks before it takes
    // its first step.
    timeline->play(false);
    for (int frame = 0; frame <= timeline->lastFrame(); ++frame) {
        // One step has to advance exactly one frame; otherwise the comparisons below would be made
        // against the wrong frame.
        ASSERT_EQ(timeline->currentFrame(), frame);
        for (const Track& track : timeline->description().tracks) {
            // An empty target means the root of the tree itself, which has an opacity track here.
            const Node* target = track.target.empty() ? tree.get() : tree->getChildByName(track.target);
            EXPECT_EQ(shownOn(*target, track.property), expectedOn(track, frame))
                << trackPropertyName(track.property) << " of \"" << track.target << "\" at frame " << frame;
        }
        steps(1);
    }
}

// Follows the end callback and the frame event through a single run, a looping range, and a
// callback that removes itself.
TEST_F(TimelineOnNodes, LastFrameCallbackOnceAndLooped) {
    int reached = 0;
    std::vector<std::string> events;
    timeline->setLastFrameCallback([&] { ++reached; });
    timeline->setFrameEventCallback([&](const FrameEvent& event) { events.push_back(event.name); });

    timeline->play(false);
    // Far more steps than the 20 frames need: the callback must not repeat while the last frame is
    // held.
    steps(100);
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(timeline->currentFrame(), 20);
    EXPECT_EQ(gemImage(), "img/jewel_3.png");
    EXPECT_EQ(events, (std::vector<std::string>{"flash"}));

    reached = 0;
    ASSERT_TRUE(timeline->playAnimation("animation0", true));
    // The range covers frames 0 to 9, so 30 steps reach its end three times.
    steps(10 * 3);  // three cycles of ten frames
    EXPECT_EQ(reached, 3);
    EXPECT_TRUE(timeline->isPlaying());
    // One event came from the single run and one from each of the three cycles, as frame 4 lies
    // inside the range.
    EXPECT_EQ(events.size(), 4u);

    // A callback that clears itself fires once, even in loop mode.
    reached = 0;
    // The callback is cleared while it is being called, so the timeline must cope with losing it
    // in mid-call.
    timeline->setLastFrameCallback([&] {
        ++reached;
        timeline->clearLastFrameCallback();
    });
    // Enough for five cycles of the range, which is still looping, yet the count must stop at one.
    steps(50);
    EXPECT_EQ(reached, 1);
    // An unknown range name is reported through the return value.
    EXPECT_FALSE(timeline->playAnimation("animation7", false));
}

// A held timeline is passed over by the frame steps; every way of playing it again must
// bring it back (a pause resumed, a range started from another node's action).
TEST_F(TimelineOnNodes, PausedOrFinishedTimelinesPlayAgainWhenTold) {
    timeline->play(false);
    steps(3);
    timeline->pause();
    // Read from the timeline and not written as a number, so the test does not depend on how many
    // frames the first steps cover.
    const int held = timeline->currentFrame();
    steps(10);
    EXPECT_EQ(timeline->currentFrame(), held);
    timeline->resume();
    // Playback goes on from the held frame and does not jump over the time spent paused.
    steps(5);
    EXPECT_EQ(timeline->currentFrame(), held + 5);

    steps(60);  // finished: holds its last frame
    EXPECT_EQ(timeline->currentFrame(), 20);
    RefPtr<Node> other = Node::create();
    scene->addChild(other.get());
    // The range is started from another node's action, and so in the middle of a frame step, when
    // the finished timeline is no longer being advanced itself.
    other->runAction(CallFunc::create([&] { timeline->playAnimation("animation1", false); }));
    steps(1);
    // The first step shows the start of the range, 10, without moving beyond it; three more steps
    // then lead to 13.
    EXPECT_EQ(timeline->currentFrame(), 10);
    steps(3);
    EXPECT_EQ(timeline->currentFrame(), 13);
}

TEST_F(TimelineOnNodes, LastFrameCallbackMayChainOrRemoveTheNode) {
    // Starts the second range from inside the callback that reports the end of the first. The
    // timeline must keep the new playback and not overwrite it with its own finish.
    timeline->setLastFrameCallback([&] { timeline->playAnimation("animation1", true); });
    ASSERT_TRUE(timeline->playAnimation("animation0", false));
    steps(12);
    // Twelve steps go past the end of the first range at frame 9, so a frame of 10 or more shows
    // that the second has taken over.
    EXPECT_GE(timeline->currentFrame(), 10);
    EXPECT_TRUE(timeline->isPlaying());

    // An effect that removes itself at its end: the node goes, nothing runs afterwards.
    int reached = 0;
    Node* raw = node.get();
    // Captures a plain pointer by value. The fixture's node is null by the time this runs, and an
    // owning reference would keep the node alive through its own timeline.
    timeline->setLastFrameCallback([&, raw] {
        ++reached;
        raw->removeFromParent(true);
    });
    timeline->play(false);
    node = nullptr;  // the scene holds the only reference now
    // Keeps the timeline alive beyond its node so that it can still be examined at the end.
    RefPtr<Timeline> held = timeline;
    timeline = nullptr;
    steps(60);
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(scene->children().size(), 0u);
    // The timeline must let go of its target when the node is destroyed, or it would be left with
    // a dangling pointer.
    EXPECT_EQ(held->target(), nullptr);
}

// Hands an emitter to the scene and checks that it removes itself once its last particle has died,
// then that a missing file gives null and one error.
TEST_F(Loader, ParticleEmitterFinishesAndRemovesItself) {
    RefPtr<ParticleEmitter> emitter = ParticleEmitter::create("spark.json", 7);
    ASSERT_TRUE(emitter);
    emitter->setAutoRemoveOnFinish(true);
    scene->addChild(emitter.get(), 1);
    // Valid only while the scene holds the emitter, so it is used after the first step and not
    // again after the sixty.
    ParticleEmitter* raw = emitter.get();
    // Gives up the test's own reference, leaving the scene as the owner.
    emitter = nullptr;
    steps(1);
    // The burst is already there after a single step, which shows that the emitter ran before it
    // disappeared.
    EXPECT_FALSE(raw->simulation().particles().empty());
    steps(60);  // 0.05 s of emission, 0.1 s of life
    EXPECT_TRUE(scene->children().empty());

    errors.clear();
    EXPECT_FALSE(ParticleEmitter::create("nothing.json"));
    EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
}  // namespace engine::testing
