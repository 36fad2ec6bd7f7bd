/*
 * Reads particle settings from JSON text and simulates the particles they describe.
 * ParticleSimulation keeps its particles as columns of floats in one buffer: slots below slots_
 * have been handed out, live_ of them hold a particle, and an age of minus infinity marks the
 * rest. step() first moves the living particles and then emits new ones; particles() copies the
 * living ones into a list that is reused until something changes. Ended particles leave gaps,
 * which closeUp() removes when the slots run out.
 */
#include "engine/ui/ParticleDescription.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "engine/ui/JsonFieldReader.h"

namespace engine {
namespace {

constexpr const char* kFormatName = "shardline-particles";
constexpr int kFormatVersion = 1;
constexpr int kMaxParticlesLimit = 5000;

// Particles a step moves at once. Columns are padded to a multiple of it, and an emitter
// holds about ten: a loop with a remainder of single particles would move most of them one
// by one.
constexpr std::size_t kLanes = 4;
// The age of an empty slot (padding, or a particle whose life ended): it stays so when aged,
// and never reaches a life. A particle's own age is never negative.
constexpr float kEmpty = -std::numeric_limits<float>::infinity();

// Rounds up to whole groups of four: 10 becomes 12, while 8 and 0 stay as they are.
std::size_t padded(std::size_t count) {
    return (count + kLanes - 1) / kLanes * kLanes;
}

void readSpread(JsonFieldReader& fields, const char* key, Spread& spread) {
    fields.spread(key, spread.mean, spread.variance);
}

std::uint8_t mixChannel(std::uint8_t a, std::uint8_t b, float t) {
    // The channels are promoted to int, so b - a may be negative: from 200 to 100 at t = 0.25
    // gives 175.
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
        // The value is judged only while no error has been recorded, so a missing or malformed
        // field is not reported a second time as a wrong value.
        if (errors.ok() && format != kFormatName)
            errors.add("format", std::string("expected \"") + kFormatName + "\"");
        if (fields.require("version")) fields.integer("version", version, 0, 1 << 30);
        if (errors.ok() && version != kFormatVersion)
            errors.add("version", "unsupported version " + std::to_string(version));
        if (fields.require("texture")) fields.name("texture", particles.texture);
        // Equal answers mean that both were given or neither, and exactly one is wanted.
        if (fields.has("duration") == fields.has("endless"))
            errors.add("duration", "give either a duration in seconds or \"endless\": true");
        fields.number("duration", particles.duration, 0.001f, 3600);
        bool endless = false;
        fields.boolean("endless", endless);
        if (fields.has("endless") && !endless)
            errors.add("endless", "only true is meaningful; give a duration instead");
        // The range allowed for a duration starts at 0.001, so -1 cannot be mistaken for one given
        // in the text.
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
        // Without a rate an endless emitter would show its burst at most, and then run on with
        // nothing to emit.
        if (errors.ok() && particles.isEndless() && particles.emissionRate <= 0)
            errors.add("emissionRate", "an endless emitter needs an emission rate above 0");
    }
    // Only the first error is handed out, and the partly filled description is dropped.
    if (!errors.ok()) {
        if (error) *error = errors.first();
        return std::nullopt;
    }
    return particles;
}

ParticleSimulation::ParticleSimulation(ParticleDescription description, std::uint64_t seed)
    : description_(std::move(description)),
      describedLife_(description_.life),
      seed_(seed),
      random_(seed),
      capacity_(static_cast<std::size_t>(std::max(description_.maxParticles, 0))),
      stride_(padded(capacity_)),
      columns_(kColumns * stride_) {
    // The padding must be marked empty as well: moveAll() works on whole groups, and a slot left
    // with age 0 and life 0 would count as a particle that ended, taking live_ below its true
    // value.
    std::fill_n(column(Age), stride_, kEmpty);
}

void ParticleSimulation::restart(std::uint64_t seed) {
    // Undoes any shortenLives() since the start.
    description_.life = describedLife_;
    seed_ = seed;
    random_ = ParticleRandom(seed);
    clearSlots(0);
    live_ = 0;
    elapsed_ = 0;
    emissionDebt_ = 0;
    emitting_ = true;
    burstDone_ = false;
}

// Affects particles emitted from now on; those already alive keep the life they drew. Calls add
// up: a factor of 0.5 given twice leaves a quarter of the described life, until restart().
void ParticleSimulation::shortenLives(float factor) {
    factor = std::clamp(factor, 0.0f, 1.0f);
    description_.life.mean *= factor;
    description_.life.variance *= factor;
}

// Keeps the rule that every slot from slots_ upwards is empty. It relies on from being no greater
// than slots_.
void ParticleSimulation::clearSlots(std::size_t from) {
    std::fill(column(Age) + from, column(Age) + slots_, kEmpty);
    slots_ = from;
    shownCurrent_ = false;
}

// Moves the living particles down over the gaps in their old order. The target index never passes
// the one being read, so nothing is overwritten before it has been copied.
void ParticleSimulation::closeUp() {
    const float* age = column(Age);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < slots_; ++i) {
        if (age[i] == kEmpty) continue;
        if (kept != i) {
            for (std::size_t c = 0; c < kColumns; ++c) {
                float* values = column(static_cast<Column>(c));
                values[kept] = values[i];
            }
        }
        ++kept;
    }
    clearSlots(kept);
}

void ParticleSimulation::emit(int count) {
    for (int i = 0; i < count && live_ < capacity_; ++i) {
        // After closing up there is a free slot for certain: the loop runs only while live_ is
        // below capacity_, and the stride is at least the capacity. With 12 slots handed out and 9
        // alive, closeUp() brings slots_ back to 9.
        if (slots_ == stride_) closeUp();
        const std::size_t at = slots_++;
        ++live_;
        // Turns a draw from 0 to 1 into an offset from -1 to 1 times the variance. The order of
        // the draws in this loop decides which values a seed gives, so moving one changes every
        // effect that follows.
        column(X)[at] = description_.positionVariance.x * (2 * random_.unit() - 1);
        column(Y)[at] = description_.positionVariance.y * (2 * random_.unit() - 1);
        const float radians = random_.pick(description_.angle) * std::numbers::pi_v<float> / 180.0f;
        const float speed = random_.pick(description_.speed);
        column(VelocityX)[at] = std::cos(radians) * speed;
        column(VelocityY)[at] = std::sin(radians) * speed;
        column(Age)[at] = 0;
        // The variance can take a drawn life to 0 or below; the floor keeps it positive.
        column(Life)[at] = std::max(0.001f, random_.pick(description_.life));
        column(StartSize)[at] = std::max(0.0f, random_.pick(description_.startSize));
        column(EndSize)[at] = std::max(0.0f, random_.pick(description_.endSize));
        column(Rotation)[at] = 0;
        column(Spin)[at] = random_.pick(description_.spin);
    }
}

namespace {

// Four lanes of floats as one value (GCC's and Clang's vector types: one SSE or NEON
// register); each operation is the same float operation lane by lane, so results are those
// of the particle-by-particle arithmetic, bit for bit.
using FloatLanes = float __attribute__((vector_size(kLanes * sizeof(float))));
using MaskLanes = std::int32_t __attribute__((vector_size(kLanes * sizeof(float))));

FloatLanes load(const float* at) {
    FloatLanes lanes;
    // memcpy makes no demand on the pointer's alignment, which a plain cast to the vector type
    // would.
    std::memcpy(&lanes, at, sizeof lanes);
    return lanes;
}

void store(float* at, FloatLanes lanes) {
    std::memcpy(at, &lanes, sizeof lanes);
}

// Moves whole groups of lanes (empty slots too: cheaper than telling them apart); a particle
// whose life runs out leaves its slot empty. Answers how many did.
std::size_t moveAll(std::size_t lanes, float dt, float pullX, float pullY, float* x, float* y, float* vx, float* vy,
                    float* age, float* rotation, const float* spin, const float* life) {
    const FloatLanes empty = FloatLanes{} + kEmpty;
    MaskLanes ended{};
    for (std::size_t i = 0; i < lanes; i += kLanes) {
        const FloatLanes aged = load(age + i) + dt;
        const FloatLanes velocityX = load(vx + i) + pullX;
        const FloatLanes velocityY = load(vy + i) + pullY;
        // Each lane of the comparison is -1 or 0. An empty slot stays at minus infinity after
        // ageing, so it is never counted as ending again.
        const MaskLanes ends = aged >= load(life + i);
        store(age + i, ends ? empty : aged);
        store(vx + i, velocityX);
        store(vy + i, velocityY);
        // Position uses the velocity already changed by gravity. With gravity -100, dt 0.1 and a
        // particle at rest, the velocity becomes -10 and the particle moves by -1 in this same
        // step.
        store(x + i, load(x + i) + velocityX * dt);
        store(y + i, load(y + i) + velocityY * dt);
        store(rotation + i, load(rotation + i) + load(spin + i) * dt);
        ended -= ends;  // a true lane is -1
    }
    std::size_t count = 0;
    for (std::size_t k = 0; k < kLanes; ++k) count += static_cast<std::size_t>(ended[k]);
    return count;
}

}  // namespace

void ParticleSimulation::move(float dt) {
    if (live_ == 0) return;
    const Vec2 pull = description_.gravity * dt;
    // Rounding slots_ up stays inside the column, as the stride is itself a multiple of four. The
    // extra slots are empty, so they do not add to the number that ended; emit() overwrites
    // whatever the move leaves in them.
    live_ -= moveAll(padded(slots_), dt, pull.x, pull.y, column(X), column(Y), column(VelocityX), column(VelocityY),
                     column(Age), column(Rotation), column(Spin), column(Life));
    // With nobody left, the slots can be handed out from 0 again without closing up.
    if (live_ == 0) clearSlots(0);
}

void ParticleSimulation::step(float dt) {
    if (dt < 0) dt = 0;
    shownCurrent_ = false;
    // Moving comes before emitting, so new particles are first shown at age 0 and at their
    // starting point.
    move(dt);

    if (!emitting_) return;
    if (!burstDone_) {
        burstDone_ = true;
        emit(description_.burst);
    }
    float emitTime = dt;
    // The step that crosses the end emits only for the time remaining: with duration 1, elapsed
    // 0.95 and dt 0.1, that is about 0.05 s.
    if (!description_.isEndless()) emitTime = std::min(dt, std::max(0.0f, description_.duration - elapsed_));
    elapsed_ += dt;
    // The debt carries fractions from step to step: at 30 particles a second and 60 steps a
    // second, each step adds 0.5, and a particle comes out every second step.
    emissionDebt_ += emitTime * description_.emissionRate;
    // A long frame owes many particles; more than the emitter can hold are never needed.
    const float due = std::min(std::floor(emissionDebt_), static_cast<float>(description_.maxParticles));
    // The backlog is capped too: with room for 100 and a debt of 350, 100 are due now and the
    // remaining 250 is cut to 100.
    emissionDebt_ = std::min(emissionDebt_ - due, static_cast<float>(description_.maxParticles));
    emit(static_cast<int>(due));
    // Ends emission only; later steps still move the particles that are alive.
    if (!description_.isEndless() && elapsed_ >= description_.duration) emitting_ = false;
}

const std::vector<Particle>& ParticleSimulation::particles() const {
    // The reference points at one shared list, which is refilled after the next step, so callers
    // should not keep it across steps.
    if (shownCurrent_) return shown_;
    shown_.clear();
    const float* age = column(Age);
    for (std::size_t i = 0; i < slots_; ++i) {
        if (age[i] == kEmpty) continue;
        Particle& particle = shown_.emplace_back();
        particle.position = {column(X)[i], column(Y)[i]};
        particle.velocity = {column(VelocityX)[i], column(VelocityY)[i]};
        particle.age = age[i];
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
