#include "engine/ui/ParticleDescription.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/ui/JsonFieldReader.h"

namespace engine {
namespace {

constexpr const char* kFormatName = "shardline-particles";
constexpr int kFormatVersion = 1;
constexpr int kMaxParticlesLimit = 5000;

void readSpread(JsonFieldReader& fields, const char* key, Spread& spread) {
    fields.spread(key, spread.mean, spread.variance);
}

std::uint8_t mixChannel(std::uint8_t a, std::uint8_t b, float t) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(a + (b - a) * t, 0.0f, 255.0f)));
}

}  // namespace

std::optional<ParticleDescription> parseParticleText(std::string_view text, std::string* error) {
    ParseErrors errors;
    rapidjson::Document document;
    ParticleDescription particles;
    if (parseJsonText(text, document, errors)) {
        JsonFieldReader fields(document, "", errors);
        std::string format;
        int version = 0;
        if (fields.require("format")) fields.string("format", format);
        if (errors.ok() && format != kFormatName)
            errors.add("format", std::string("expected \"") + kFormatName + "\"");
        if (fields.require("version")) fields.integer("version", version, 0, 1 << 30);
        if (errors.ok() && version != kFormatVersion)
            errors.add("version", "unsupported version " + std::to_string(version));
        if (fields.require("texture")) fields.name("texture", particles.texture);
        if (fields.has("duration") == fields.has("endless"))
            errors.add("duration", "give either a duration in seconds or \"endless\": true");
        fields.number("duration", particles.duration, 0.001f, 3600);
        bool endless = false;
        fields.boolean("endless", endless);
        if (fields.has("endless") && !endless)
            errors.add("endless", "only true is meaningful; give a duration instead");
        if (endless) particles.duration = -1;
        fields.integer("maxParticles", particles.maxParticles, 1, kMaxParticlesLimit);
        fields.number("emissionRate", particles.emissionRate, 0, 100000);
        fields.integer("burst", particles.burst, 0, kMaxParticlesLimit);
        readSpread(fields, "life", particles.life);
        readSpread(fields, "speed", particles.speed);
        readSpread(fields, "angle", particles.angle);
        fields.vec2("gravity", particles.gravity);
        fields.vec2("positionVariance", particles.positionVariance);
        readSpread(fields, "startSize", particles.startSize);
        readSpread(fields, "endSize", particles.endSize);
        readSpread(fields, "spin", particles.spin);
        fields.color4("startColor", particles.startColor);
        fields.color4("endColor", particles.endColor);
        fields.boolean("additive", particles.additive);
        fields.boolean("tumble", particles.tumble);
        fields.rejectUnknownMembers();
        if (errors.ok() && particles.life.mean <= 0)
            errors.add("life", "particles must live longer than 0 s");
        if (errors.ok() && particles.isEndless() && particles.emissionRate <= 0)
            errors.add("emissionRate", "an endless emitter needs an emission rate above 0");
    }
    if (!errors.ok()) {
        if (error) *error = errors.first();
        return std::nullopt;
    }
    return particles;
}

float ParticleRandom::unit() {
    // splitmix64: tiny, fast and the same everywhere.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<float>(z >> 40) * (1.0f / 16777216.0f);
}

ParticleSimulation::ParticleSimulation(ParticleDescription description, std::uint64_t seed)
    : description_(std::move(description)), describedLife_(description_.life), seed_(seed), random_(seed) {
    particles_.reserve(static_cast<std::size_t>(description_.maxParticles));
}

void ParticleSimulation::restart(std::uint64_t seed) {
    description_.life = describedLife_;
    seed_ = seed;
    random_ = ParticleRandom(seed);
    particles_.clear();
    elapsed_ = 0;
    emissionDebt_ = 0;
    emitting_ = true;
    burstDone_ = false;
}

void ParticleSimulation::shortenLives(float factor) {
    factor = std::clamp(factor, 0.0f, 1.0f);
    description_.life.mean *= factor;
    description_.life.variance *= factor;
}

void ParticleSimulation::emit(int count) {
    for (int i = 0; i < count && particles_.size() < static_cast<std::size_t>(description_.maxParticles);
         ++i) {
        Particle particle;
        particle.position = {description_.positionVariance.x * (2 * random_.unit() - 1),
                             description_.positionVariance.y * (2 * random_.unit() - 1)};
        const float radians = random_.pick(description_.angle) * std::numbers::pi_v<float> / 180.0f;
        const float speed = random_.pick(description_.speed);
        particle.velocity = {std::cos(radians) * speed, std::sin(radians) * speed};
        particle.life = std::max(0.001f, random_.pick(description_.life));
        particle.startSize = std::max(0.0f, random_.pick(description_.startSize));
        particle.endSize = std::max(0.0f, random_.pick(description_.endSize));
        particle.spin = random_.pick(description_.spin);
        particles_.push_back(particle);
    }
}

void ParticleSimulation::step(float dt) {
    if (dt < 0) dt = 0;
    // One pass moves the particles and closes the gaps of those that died, in order. A
    // particle that keeps its place (all of them until the first dies) changes in place:
    // copying each one whole cost more than moving it.
    const Vec2 pull = description_.gravity * dt;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        const float age = particles_[i].age + dt;
        if (age >= particles_[i].life) continue;
        if (kept != i) particles_[kept] = particles_[i];
        Particle& particle = particles_[kept++];
        particle.age = age;
        particle.velocity += pull;
        particle.position += particle.velocity * dt;
        particle.rotation += particle.spin * dt;
    }
    particles_.resize(kept);

    if (!emitting_) return;
    if (!burstDone_) {
        burstDone_ = true;
        emit(description_.burst);
    }
    float emitTime = dt;
    if (!description_.isEndless()) emitTime = std::min(dt, std::max(0.0f, description_.duration - elapsed_));
    elapsed_ += dt;
    emissionDebt_ += emitTime * description_.emissionRate;
    // A long frame owes many particles; more than the emitter can hold are never needed.
    const float due = std::min(std::floor(emissionDebt_), static_cast<float>(description_.maxParticles));
    emissionDebt_ = std::min(emissionDebt_ - due, static_cast<float>(description_.maxParticles));
    emit(static_cast<int>(due));
    if (!description_.isEndless() && elapsed_ >= description_.duration) emitting_ = false;
}

Color4B ParticleSimulation::colorOf(const Particle& particle) const {
    const float t = std::clamp(particle.progress(), 0.0f, 1.0f);
    const Color4B& a = description_.startColor;
    const Color4B& b = description_.endColor;
    return {mixChannel(a.r, b.r, t), mixChannel(a.g, b.g, t), mixChannel(a.b, b.b, t),
            mixChannel(a.a, b.a, t)};
}

}  // namespace engine
