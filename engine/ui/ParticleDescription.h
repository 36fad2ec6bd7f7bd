#pragma once
// Particle files (see engine/ui/FORMAT.md): the emitter description, its parser, and the
// pure, seedable simulation that a particle node draws.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Geometry.h"

namespace engine {

/// A value drawn uniformly from mean − variance … mean + variance.
struct Spread {
    float mean = 0;
    float variance = 0;
};

/// Everything an emitter needs. Angles are degrees counter-clockwise from +x.
struct ParticleDescription {
    std::string texture;      ///< white or pre-tinted image drawn per particle
    float duration = -1;      ///< seconds of emission; negative = endless
    int maxParticles = 100;   ///< live particles at most
    float emissionRate = 50;  ///< particles per second while emitting
    int burst = 0;            ///< particles emitted at once on the first step
    Spread life{1, 0};        ///< seconds
    Spread speed{100, 0};     ///< points per second
    Spread angle{90, 0};
    Vec2 gravity;           ///< points per second²
    Vec2 positionVariance;  ///< emission box half-size around the emitter
    Spread startSize{16, 0};
    Spread endSize{16, 0};
    Spread spin{0, 0};  ///< degrees per second
    Color4B startColor;
    Color4B endColor{255, 255, 255, 0};
    bool additive = false;  ///< additive blending (glows)
    bool tumble = false;    ///< spin turns particles about their upright axis, not in the plane

    bool isEndless() const { return duration < 0; }
};

/// Parses and validates a particle file; nothing (and one message in `error`) on failure.
std::optional<ParticleDescription> parseParticleText(std::string_view text, std::string* error = nullptr);

/// One live particle, in the emitter's space.
struct Particle {
    Vec2 position;
    Vec2 velocity;
    float age = 0;
    float life = 1;
    float startSize = 0;
    float endSize = 0;
    float rotation = 0;
    float spin = 0;

    float progress() const { return life > 0 ? age / life : 1; }
    float size() const { return startSize + (endSize - startSize) * progress(); }
};

/// Small deterministic generator (same numbers on every platform for a seed).
class ParticleRandom {
public:
    explicit ParticleRandom(std::uint64_t seed) : state_(seed ^ 0x9E3779B97F4A7C15ull) {}
    /// Uniform in [0, 1). (Inline: seven draws for every particle emitted.)
    float unit() {
        // splitmix64: tiny, fast and the same everywhere.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return static_cast<float>(z >> 40) * (1.0f / 16777216.0f);
    }
    /// Uniform in mean − variance … mean + variance.
    float pick(Spread spread) { return spread.mean + spread.variance * (2 * unit() - 1); }

private:
    std::uint64_t state_;
};

/// Emits, moves and ages particles. The same description, seed and steps give the same
/// particles. They are kept a column per field, so that a step moves several at a time, and
/// one whose life ends leaves an empty slot that is closed up only when the slots run out.
class ParticleSimulation {
public:
    ParticleSimulation(ParticleDescription description, std::uint64_t seed);

    void step(float dt);
    /// Starts over as a new simulation of the same description with `seed` would: no
    /// particles, emission from the start, lives as described (any shortening undone).
    void restart(std::uint64_t seed);
    /// The seed this run started from.
    std::uint64_t seed() const { return seed_; }
    /// Emission stops for good (live particles finish their lives).
    void stopEmitting() { emitting_ = false; }
    bool isEmitting() const { return emitting_; }
    /// Particles emitted from now on live `factor` times as long (a calmer effect).
    void shortenLives(float factor);
    /// True once emission is over and the last particle has died.
    bool isFinished() const { return !emitting_ && live_ == 0; }

    std::size_t particleCount() const { return live_; }
    /// The live particles, oldest first; valid until the next step or restart.
    const std::vector<Particle>& particles() const;
    const ParticleDescription& description() const { return description_; }
    /// The colour of a particle at its age.
    Color4B colorOf(const Particle& particle) const;

private:
    enum Column : std::size_t { X, Y, VelocityX, VelocityY, Age, Life, StartSize, EndSize, Rotation, Spin, kColumns };

    void emit(int count);
    void move(float dt);
    /// Closes up the empty slots, keeping the particles' order.
    void closeUp();
    /// Empties the slots from `from` on.
    void clearSlots(std::size_t from);
    float* column(Column c) { return columns_.data() + c * stride_; }
    const float* column(Column c) const { return columns_.data() + c * stride_; }

    ParticleDescription description_;
    Spread describedLife_;  // before any shortening
    std::uint64_t seed_;
    ParticleRandom random_;
    std::size_t capacity_;
    std::size_t stride_;          // capacity_ padded to whole groups of lanes
    std::vector<float> columns_;  // kColumns columns of stride_ floats
    std::size_t slots_ = 0;       // slots in use: the live particles, in order, and empty ones
    std::size_t live_ = 0;
    // The particles as records, made when asked for (drawing, tests): a headless run never does.
    mutable std::vector<Particle> shown_;
    mutable bool shownCurrent_ = false;
    float elapsed_ = 0;
    float emissionDebt_ = 0;
    bool emitting_ = true;
    bool burstDone_ = false;
};

}  // namespace engine
