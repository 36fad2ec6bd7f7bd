#pragma once
// The seam between the audio front (AudioEngine) and whatever produces sound.

#include <string>

namespace engine {

/// How one effect is played. Pitch 1.0 is the recorded speed; pan runs from -1.0 (left)
/// through 0.0 (centre) to 1.0 (right); gain 1.0 is the recorded level.
struct EffectParams {
    bool loop = false;
    float pitch = 1.0f;
    float pan = 0.0f;
    float gain = 1.0f;
};

/// A sound device. Paths are full file paths; volumes are already clamped to 0.0 … 1.0.
/// Effect ids are positive and never reused within one backend; -1 means "nothing played".
/// Destroying the backend stops everything and releases the device.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    /// A short name for logs and tests ("sdl", "null").
    virtual const char* name() const = 0;

    virtual bool preloadEffect(const std::string& path) = 0;
    virtual void unloadEffect(const std::string& path) = 0;
    /// Plays the effect (loading it first when needed); its level is the effects volume times gain.
    virtual int playEffect(const std::string& path, const EffectParams& params) = 0;
    /// Stops the effect if it is still playing; unknown or finished ids are ignored.
    virtual void stopEffect(int id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    /// Applies to effects already playing and to those played later.
    virtual void setEffectsVolume(float volume) = 0;

    /// Loads the background music, replacing any other; true when it can be played.
    virtual bool preloadMusic(const std::string& path) = 0;
    /// Plays the background music from its start (loading it first when it is not the loaded one).
    virtual bool playMusic(const std::string& path, bool loop) = 0;
    /// Stops the music; with release its data is dropped too.
    virtual void stopMusic(bool release) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
};

}  // namespace engine
