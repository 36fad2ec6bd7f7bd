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
    : description_(std::move(description)),
      describedLife_(description_.life),
      seed_(seed),
      random_(seed),
      capacity_(static_cast<std::size_t>(std::max(description_.maxParticles, 0))),
      columns_(kColumns * capacity_) {}

void ParticleSimulation::restart(std::uint64_t seed) {
    description_.life = describedLife_;
    seed_ = seed;
    random_ = ParticleRandom(seed);
    count_ = 0;
    shownCurrent_ = false;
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
    for (int i = 0; i < count && count_ < capacity_; ++i) {
        const std::size_t at = count_++;
        column(X)[at] = description_.positionVariance.x * (2 * random_.unit() - 1);
        column(Y)[at] = description_.positionVariance.y * (2 * random_.unit() - 1);
        const float radians = random_.pick(description_.angle) * std::numbers::pi_v<float> / 180.0f;
        const float speed = random_.pick(description_.speed);
        column(VelocityX)[at] = std::cos(radians) * speed;
        column(VelocityY)[at] = std::sin(radians) * speed;
        column(Age)[at] = 0;
        column(Life)[at] = std::max(0.001f, random_.pick(description_.life));
        column(StartSize)[at] = std::max(0.0f, random_.pick(description_.startSize));
        column(EndSize)[at] = std::max(0.0f, random_.pick(description_.endSize));
        column(Rotation)[at] = 0;
        column(Spin)[at] = random_.pick(description_.spin);
    }
}

namespace {

// Separate columns: nothing here aliases, so the loop runs several particles at a time.
void moveAll(std::size_t n, float dt, float pullX, float pullY, float* __restrict x, float* __restrict y,
             float* __restrict vx, float* __restrict vy, float* __restrict age, float* __restrict rotation,
             const float* __restrict spin) {
    for (std::size_t i = 0; i < n; ++i) {
        age[i] += dt;
        vx[i] += pullX;
        vy[i] += pullY;
        x[i] += vx[i] * dt;
        y[i] += vy[i] * dt;
        rotation[i] += spin[i] * dt;
    }
}

}  // namespace

void ParticleSimulation::move(float dt) {
    if (count_ == 0) return;
    // Every particle moves, those whose life ran out with them; then the gaps they leave
    // are closed up, in order. Moving the dead too costs less than a branch per particle.
    const Vec2 pull = description_.gravity * dt;
    moveAll(count_, dt, pull.x, pull.y, column(X), column(Y), column(VelocityX), column(VelocityY), column(Age),
            column(Rotation), column(Spin));
    const float* age = column(Age);
    const float* life = column(Life);
    std::size_t kept = 0;
    while (kept < count_ && !(age[kept] >= life[kept])) ++kept;
    for (std::size_t i = kept; i < count_; ++i) {
        if (age[i] >= life[i]) continue;
        for (std::size_t c = 0; c < kColumns; ++c) {
            float* values = column(static_cast<Column>(c));
            values[kept] = values[i];
        }
        ++kept;
    }
    count_ = kept;
}

void ParticleSimulation::step(float dt) {
    if (dt < 0) dt = 0;
    shownCurrent_ = false;
    move(dt);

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

const std::vector<Particle>& ParticleSimulation::particles() const {
    if (shownCurrent_) return shown_;
    shown_.resize(count_);
    for (std::size_t i = 0; i < count_; ++i) {
        Particle& particle = shown_[i];
        particle.position = {column(X)[i], column(Y)[i]};
        particle.velocity = {column(VelocityX)[i], column(VelocityY)[i]};
        particle.age = column(Age)[i];
        particle.life = column(Life)[i];
        particle.startSize = column(StartSize)[i];
        particle.endSize = column(EndSize)[i];
        particle.rotation = column(Rotation)[i];
        particle.spin = column(Spin)[i];
    }
    shownCurrent_ = true;
    return shown_;
}

Color4B ParticleSimulation::colorOf(const Particle& particle) const {
    const float t = std::clamp(particle.progress(), 0.0f, 1.0f);
    const Color4B& a = description_.startColor;
    const Color4B& b = description_.endColor;
    return {mixChannel(a.r, b.r, t), mixChannel(a.g, b.g, t), mixChannel(a.b, b.b, t),
            mixChannel(a.a, b.a, t)};
}

}  // namespace engine
