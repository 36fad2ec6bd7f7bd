/*
 * Checks text and particle code from single bytes up to drawn pixels. The UTF-8 cases cut and
 * count strings by whole characters. One JSON burst is parsed and inspected, then fed to seeded
 * simulations stepped with fixed times, so a run repeats exactly. Another simulation test builds
 * its descriptions in code and recomputes each step from a copy of the previous list. The last
 * test puts an emitter into a scene on the headless host, steps frames and reads colours back.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/ParticleDescription.h"
#include "engine/ui/ParticleEmitter.h"
#include "engine/core/Utf8.h"
#include "tests/engine_ui/UiFixture.h"

namespace engine {
namespace {

TEST(Utf8, PrefixWithinKeepsWholeCharactersOnly) {
    const std::string three = "\xE4\xBD\xA0";  // one three-byte character
    const std::string two = "\xC3\xA9";        // one two-byte character
    struct Case {
        std::string text;
        std::size_t budget;
        std::string expected;
    };
    // The budget counts bytes, not characters. Five three-byte characters take 15 bytes, so a
    // budget of 12 keeps four; "abc" plus a two-byte character takes 5, so a budget of 4 keeps
    // "abc" and leaves one byte unused.
    const Case cases[] = {
        {"abcdefghijklm", 12, "abcdefghijkl"},
        {three + three + three + three + three, 12, three + three + three + three},
        {"abc" + two, 5, "abc" + two},
        {"abc" + two, 4, "abc"},
        {three, 2, ""},
        {"", 3, ""},
        {"ab\x80"
         "c",
         3, "ab\x80"},                  // a stray continuation byte is a character of its own
        {"a\xE4\xBD", 3, "a\xE4\xBD"},  // a cut-off sequence keeps the bytes it has
        {"\xE4"
         "ab",
         2,
         "\xE4"
         "a"},  // a lead byte without continuations does not eat "a"
    };
    for (const Case& c : cases) EXPECT_EQ(utf8PrefixWithin(c.text, c.budget), c.expected) << c.text;
    EXPECT_EQ(utf8CharCount("a" + two + three), 3u);
    EXPECT_EQ(utf8DropLast("a" + three), "a");
    EXPECT_EQ(utf8DropLast("a" + two), "a");
    EXPECT_EQ(utf8DropLast("ab"), "a");
    EXPECT_EQ(utf8DropLast(""), "");
}

// Uses both spellings of a spread, a pair of base and variance or a bare number, and both of a
// colour, hex text or a list of channels. Its duration, burst and life set the limits checked in
// the burst test below.
constexpr const char* kBurst = R"({"format": "shardline-particles", "version": 1, "texture": "p/glow.png",
  "duration": 0.1, "burst": 20, "emissionRate": 100, "maxParticles": 40, "life": [0.5, 0.2],
  "speed": [200, 50], "angle": [90, 180], "gravity": [0, -500], "startSize": 20, "endSize": 2,
  "startColor": "#ffcc00ff", "endColor": [255, 80, 0, 0], "additive": true, "tumble": true})";

TEST(Particles, ParsesAFileAndRejectsBrokenOnes) {
    std::string error;
    const auto burst = parseParticleText(kBurst, &error);
    ASSERT_TRUE(burst) << error;
    EXPECT_FLOAT_EQ(burst->life.variance, 0.2f);
    EXPECT_EQ(burst->startColor, (Color4B{255, 204, 0, 255}));
    EXPECT_TRUE(burst->additive);
    EXPECT_TRUE(burst->tumble);
    EXPECT_FALSE(burst->isEndless());

    const std::string head = R"({"format": "shardline-particles", "version": 1, "texture": "t.png", )";
    struct Case {
        std::string text;
        const char* expected;
    };
    // Each expected text is a piece of the message, such as the name of the member at fault.
    // Exactly one of duration and endless has to be given, so neither or both is reported under
    // duration.
    const Case cases[] = {
        {head + R"("endless": true, "emissionRate": 5, "lif": 1})", "lif: unknown member"},
        {head + R"("emissionRate": 5})", "duration"},
        {head + R"("duration": 1, "endless": true})", "duration"},
        {head + R"("endless": true, "emissionRate": 0})", "emissionRate"},
        {head + R"("duration": 1, "life": [1, -1]})", "life"},
        {head + R"("duration": 1, "life": 0})", "life"},
        {head + R"("duration": 1, "maxParticles": 0})", "maxParticles"},
        {head + R"("duration": 1, "startColor": [1, 2, 3]})", "startColor"},
        {R"({"format": "shardline-particles", "version": 1, "duration": 1})", "texture"},
        {"{", "not valid JSON"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(parseParticleText(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << ": " << error;
    }
}

TEST(Particles, ABurstFinishesAndTheSameSeedRepeatsItself) {
    const ParticleDescription burst = *parseParticleText(kBurst);
    ParticleSimulation first(burst, 42);
    ParticleSimulation second(burst, 42);
    ParticleSimulation other(burst, 43);
    int steps = 0;
    std::size_t most = 0;
    // The cap of 600 steps ends the loop even if the burst never finishes; the check after it then
    // fails instead of the test hanging.
    while (!first.isFinished() && steps < 600) {
        first.step(1.0f / 60);
        second.step(1.0f / 60);
        other.step(1.0f / 60);
        most = std::max(most, first.particles().size());
        ++steps;
        // Asserted first because the loop indexes both lists by the size of one.
        ASSERT_EQ(first.particles().size(), second.particles().size());
        for (std::size_t i = 0; i < first.particles().size(); ++i)
            ASSERT_EQ(first.particles()[i].position, second.particles()[i].position);
    }
    EXPECT_TRUE(first.isFinished());
    // Emission lasts 0.1 s and particles at most 0.7 s.
    EXPECT_LE(steps, 60);
    EXPECT_GE(most, 20u);  // the burst plus what the rate added
    EXPECT_LE(most, 40u);  // never more than maxParticles
    // Another seed may draw longer lives, so particles may be left here. Being empty and yet
    // unfinished is the one state ruled out.
    EXPECT_FALSE(other.particles().empty() && !other.isFinished());

    ParticleSimulation endless(*parseParticleText(R"({"format": "shardline-particles", "version": 1,
        "texture": "t.png", "endless": true, "emissionRate": 30, "life": 0.2})"),
                               1);
    for (int i = 0; i < 600; ++i) endless.step(1.0f / 60);
    EXPECT_FALSE(endless.isFinished());
    EXPECT_FALSE(endless.particles().empty());
    endless.step(1e9f);  // a huge stall emits at most a full emitter, and all of it dies at once
    EXPECT_LE(endless.particles().size(), static_cast<std::size_t>(endless.description().maxParticles));
    endless.stopEmitting();
    // Half a second outlasts the 0.2 s life, so what is left dies and nothing replaces it.
    for (int i = 0; i < 30; ++i) endless.step(1.0f / 60);
    EXPECT_TRUE(endless.isFinished());
}

// Each step, the particles of the step before, moved one at a time and without those whose
// life ran out, must lead the list in their order; only new ones (not yet moved) follow.
// Emitters whose lives vary widely end particles out of order, and a small endless one runs
// out of room again and again.
TEST(Particles, AStepMovesEachParticleAndKeepsTheOrderWhateverEnds) {
    struct Case {
        const char* what;
        int maxParticles;
        float emissionRate;
        Spread life;
        int burst;
        float duration;  // negative: endless
    };
    // Rate times base life asks for about 60, 9 and 60 particles in the endless cases, against
    // room for 7, 1 and 50. The last asks for about 12 and fills its 13 places through the burst.
    const Case cases[] = {
        {"small and endless", 7, 200, {0.3f, 0.25f}, 5, -1},
        {"one at a time", 1, 90, {0.1f, 0.05f}, 3, -1},
        {"many, lives far apart", 50, 120, {0.5f, 0.45f}, 0, -1},
        {"a burst that ends", 13, 30, {0.4f, 0.35f}, 13, 2},
    };
    // One round of these seven steps is a third of a second, so 400 steps cover about 19 s, far
    // beyond the 2 s duration of the last case.
    const float steps[] = {1.0f / 60, 1.0f / 60, 0.05f, 0, 1.0f / 30, 1.0f / 60, 0.2f};
    for (const Case& c : cases) {
        ParticleDescription description;
        description.maxParticles = c.maxParticles;
        description.emissionRate = c.emissionRate;
        description.life = c.life;
        description.burst = c.burst;
        description.duration = c.duration;
        description.gravity = {3, -40};
        description.spin = {10, 300};
        description.speed = {50, 60};
        description.angle = {45, 180};
        ParticleSimulation simulation(description, 9);
        std::vector<Particle> before;
        bool filled = false;
        for (int i = 0; i < 400; ++i) {
            const float dt = steps[i % std::size(steps)];
            std::vector<Particle> expected;
            // Works in the order of operations the simulation must use, because results are
            // compared with ==. A particle whose age reaches its life exactly is gone. Velocity
            // changes before position: with gravity -40 and a step of 0.05 it changes by -2, and
            // the move already uses the new value.
            for (Particle p : before) {
                p.age += dt;
                if (p.age >= p.life) continue;
                p.velocity += description.gravity * dt;
                p.position += p.velocity * dt;
                p.rotation += p.spin * dt;
                expected.push_back(p);
            }
            simulation.step(dt);
            const std::vector<Particle>& now = simulation.particles();
            ASSERT_GE(now.size(), expected.size()) << c.what << ", step " << i;
            ASSERT_LE(now.size(), static_cast<std::size_t>(c.maxParticles)) << c.what;
            ASSERT_EQ(simulation.particleCount(), now.size()) << c.what;
            for (std::size_t p = 0; p < now.size(); ++p) {
                const Particle& a = now[p];
                // Past the survivors stand particles emitted in this step, which are not moved
                // until the next one.
                if (p >= expected.size()) {
                    ASSERT_TRUE(a.age == 0 && a.rotation == 0) << c.what << ", step " << i << ": new " << p;
                    continue;
                }
                const Particle& b = expected[p];
                ASSERT_TRUE(a.position == b.position && a.velocity == b.velocity && a.age == b.age &&
                            a.life == b.life && a.rotation == b.rotation && a.spin == b.spin &&
                            a.startSize == b.startSize && a.endSize == b.endSize)
                    << c.what << ", step " << i << ", particle " << p;
            }
            filled = filled || now.size() == static_cast<std::size_t>(c.maxParticles);
            before = now;
        }
        EXPECT_TRUE(filled) << c.what << ": never full, so never short of room";
        if (c.duration > 0) {
            EXPECT_TRUE(simulation.isFinished()) << c.what;
        }
    }
}

class ParticleDrawing : public testing::UiTest {};

// One still white square turning 90° a second, 40 frames in (about 60°): tumbling about its
// upright axis it is half as wide, turning in the plane it still reaches as far sideways.
TEST_F(ParticleDrawing, ATumblingParticleNarrowsInsteadOfTurningInThePlane) {
    writeImage("p/white.png", 8, 8);
    for (const bool tumble : {true, false}) {
        SCOPED_TRACE(tumble ? "tumbling" : "turning in the plane");
        ParticleDescription square;
        square.texture = "p/white.png";
        // A single burst particle with a life of 10 s and no further emission: the same square is
        // still there after 40 frames.
        square.duration = 0.01f;
        square.burst = 1;
        square.emissionRate = 0;
        square.maxParticles = 1;
        square.life = {10, 0};
        square.speed = {0, 0};
        square.startSize = {400, 0};
        square.endSize = {400, 0};
        square.spin = {90, 0};
        square.startColor = {255, 255, 255, 255};
        square.endColor = {255, 255, 255, 255};
        square.tumble = tumble;
        RefPtr<ParticleEmitter> emitter = ParticleEmitter::create(square, 1);
        ASSERT_TRUE(emitter);
        emitter->setPosition(360, 640);
        scene->addChild(emitter.get());
        steps(1);
        EXPECT_EQ(drawnAt({360 + 150, 640}).r, 255) << "full width before it turns";
        steps(39);
        // The turn is now 90 × 40 / 60 = 60°. Tumbling scales the half width of 200 by cos 60° to
        // 100, so 50 is covered and 150 is not. Turned in the plane, the square reaches about 231
        // along the horizontal and covers both.
        EXPECT_EQ(drawnAt({360 + 50, 640}).r, 255);
        EXPECT_EQ(drawnAt({360 + 150, 640}).r, tumble ? 0 : 255);
        emitter->removeFromParent(true);
    }
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace engine
