/*
 * Runs a particle simulation as a scene node and draws its live particles as textured quads. A
 * file name is first looked up in a cache of parsed descriptions; create then passes a copy of the
 * description to init, which loads the texture and builds the simulation. After that, update steps
 * the simulation and draw reads its particles. Both rely on init having succeeded, since that is
 * what sets the simulation and the texture.
 */
#include "engine/ui/ParticleEmitter.h"

#include <cmath>
#include <numbers>
#include <map>
#include <random>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

constexpr float kFarAway = 1e6f;  // points
constexpr float kThinnest = 0.5f;  // points: a tumbling particle seen edge-on

// Seeds of the emitters made without one, from one generator (splitmix64) seeded once: asking
// the system's entropy source for every emitter cost more than the emitter itself.
std::uint64_t nextEmitterSeed() {
    // Two draws fill the high and low halves of the state on the first call. Later calls only add
    // an odd constant, so no seed repeats until the 64-bit state has gone full circle.
    static std::uint64_t state = (std::uint64_t{std::random_device{}()} << 32) ^ std::random_device{}();
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

namespace {

std::map<std::string, ParticleDescription, std::less<>>& particleCache() {
    static std::map<std::string, ParticleDescription, std::less<>> parsed;
    return parsed;
}

}  // namespace

void clearParticleCache() {
    particleCache().clear();
}

const ParticleDescription* particleDescriptionFor(std::string_view file) {
    auto& cache = particleCache();
    const std::string path = FileUtils::shared().fullPathFor(file);
    if (path.empty()) {
        logFormat(LogLevel::Error, "engine", "particle file \"%.*s\": not found",
                  static_cast<int>(file.size()), file.data());
        return nullptr;
    }
    if (auto found = cache.find(path); found != cache.end()) return &found->second;
    const std::optional<std::string> text = FileUtils::shared().readAll(file);
    // Stands when the file yields no text; a failed parse replaces it with the parser's own
    // message.
    std::string error = "cannot be read";
    std::optional<ParticleDescription> parsed = text ? parseParticleText(*text, &error) : std::nullopt;
    if (!parsed) {
        logFormat(LogLevel::Error, "engine", "particle file \"%.*s\": %s", static_cast<int>(file.size()),
                  file.data(), error.c_str());
        return nullptr;
    }
    // Only successful parses are stored, so a bad file is read and logged again on each request.
    // Map entries stay where they are when others are added, so the returned pointer holds until
    // clearParticleCache.
    return &cache.emplace(path, std::move(*parsed)).first->second;
}

RefPtr<ParticleEmitter> ParticleEmitter::create(std::string_view file, std::optional<std::uint64_t> seed) {
    const ParticleDescription* description = particleDescriptionFor(file);
    if (!description) return nullptr;
    return create(*description, seed ? *seed : nextEmitterSeed());
}

RefPtr<ParticleEmitter> ParticleEmitter::create(ParticleDescription description, std::uint64_t seed) {
    return createInitialised<ParticleEmitter>(std::move(description), seed);
}

bool ParticleEmitter::init(ParticleDescription description, std::uint64_t seed) {
    if (!FileUtils::shared().exists(description.texture)) {
        logFormat(LogLevel::Error, "engine", "particles: texture \"%s\" not found",
                  description.texture.c_str());
        return false;
    }
    texture_ = TextureCache::shared().get(description.texture);  // logs its own line if it cannot decode
    if (!texture_) return false;
    // Comes after the texture steps because the move gives away the description whose texture name
    // they read.
    simulation_.emplace(std::move(description), seed);
    scheduleUpdate();
    return true;
}

void ParticleEmitter::restart() {
    simulation_->restart(nextEmitterSeed());
    // A reused emitter stays with its parent when the new run ends, unless auto-remove is switched
    // on again.
    autoRemove_ = false;
    scheduleUpdate();
}

void ParticleEmitter::update(float dt) {
    simulation_->step(dt);
    if (autoRemove_ && simulation_->isFinished() && parent()) {
        // The parent may hold the last reference, so this one keeps the emitter alive until the
        // method has returned.
        RefPtr<Node> keep(this);
        removeFromParent(true);
    }
}

void ParticleEmitter::draw(Renderer& renderer, const Transform& nodeToWorld, std::uint8_t opacity) {
    const Rect source{
        {0, 0}, {static_cast<float>(texture_->pixelWidth()), static_cast<float>(texture_->pixelHeight())}};
    const BlendMode blend = simulation_->description().additive ? BlendMode::Additive : BlendMode::Alpha;
    const bool tumbles = simulation_->description().tumble;
    for (const Particle& particle : simulation_->particles()) {
        const float size = particle.size();
        // Content may fling particles absurdly far; such ones are never on screen anyway.
        const bool placeable = std::fabs(particle.position.x) < kFarAway &&
                               std::fabs(particle.position.y) < kFarAway && size < kFarAway;
        // A NaN position or size fails the comparisons above, so such a particle is skipped as
        // well.
        if (size <= 0 || !placeable) continue;
        Color4B tint = simulation_->colorOf(particle);
        // Scales the particle's alpha by the node's opacity, rounding down: alpha 200 at opacity
        // 128 gives 25600 / 255 = 100. The product is taken as unsigned because it does not fit in
        // eight bits.
        tint.a = static_cast<std::uint8_t>(unsigned{tint.a} * opacity / 255);
        if (tint.a == 0) continue;
        const Transform at = nodeToWorld * Transform::translation(particle.position.x, particle.position.y);
        if (tumbles) {
            // Turned about its upright axis: still an upright quad, only narrower, and its back
            // (mirrored) shows past a quarter turn.
            const float turn = std::cos(particle.rotation * std::numbers::pi_v<float> / 180);
            // At size 16, a rotation of 60 has cosine 0.5 and gives a quad 8 wide; 120 has cosine
            // -0.5 and gives the same width, mirrored.
            const float width = size * std::fabs(turn);
            if (width < kThinnest) continue;
            renderer.drawTexture(*texture_, source, at, Rect{{-width / 2, -size / 2}, {width, size}}, tint, blend,
                                 turn < 0);
            continue;
        }
        // The rotation is applied last, in the particle's own space, and the quad is centred on
        // the origin, so the particle turns about its centre.
        renderer.drawTexture(*texture_, source, at * Transform::rotation(particle.rotation),
                             Rect{{-size / 2, -size / 2}, {size, size}}, tint, blend);
    }
}

}  // namespace engine
