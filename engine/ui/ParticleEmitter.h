#pragma once
// A node that runs and draws a particle simulation from a particle file.

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/Node.h"
#include "engine/render/Texture.h"
#include "engine/ui/ParticleDescription.h"

namespace engine {

/// Emits while running (stepped by the director each frame). Particles live in the
/// emitter's space, centred on its position. With auto-remove on, the emitter leaves its
/// parent (cleaned up) in the frame its simulation finishes.
class ParticleEmitter : public Node {
public:
    /// From a particle file (parsed once and cached); null (and one logged error) when the
    /// file is missing or malformed. Without a seed each emitter takes the next one of the
    /// engine's seed generator.
    static RefPtr<ParticleEmitter> create(std::string_view file,
                                          std::optional<std::uint64_t> seed = std::nullopt);
    static RefPtr<ParticleEmitter> create(ParticleDescription description, std::uint64_t seed);
    using Node::init;
    bool init(ParticleDescription description, std::uint64_t seed);

    void setAutoRemoveOnFinish(bool autoRemove) { autoRemove_ = autoRemove; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    /// Stops emitting; the live particles finish their lives.
    void stopSystem() { simulation_->stopEmitting(); }
    /// Particles emitted from now on live `factor` (0…1) times as long.
    void shortenLives(float factor) { simulation_->shortenLives(factor); }
    bool isFinished() const { return simulation_->isFinished(); }
    /// Starts over as a new emitter of the same file would (taking the next seed of the
    /// engine's generator, auto-remove off, scheduled again): for an effect reused.
    void restart();
    const ParticleSimulation& simulation() const { return *simulation_; }

    void update(float dt) override;
    void draw(Renderer& renderer, const Transform& nodeToWorld, std::uint8_t opacity) override;

private:
    std::optional<ParticleSimulation> simulation_;
    RefPtr<Texture> texture_;
    bool autoRemove_ = false;
};

/// The parsed particle file for a name, cached by its full path; null (and one logged error)
/// when it is missing or malformed.
const ParticleDescription* particleDescriptionFor(std::string_view file);

/// Forgets the parsed particle files (SceneLoader::clearCache does this too).
void clearParticleCache();

}  // namespace engine
