#pragma once
// The engine's audio service: sound effects and one background music track.

#include <memory>
#include <string_view>

#include "engine/audio/AudioBackend.h"

namespace engine {

/// Front for all sound output. The backend is opened on first use: SDL2_mixer on the
/// desktop, or, when no audio device can be opened, the silent null backend (one log line).
/// Volumes are remembered here and re-applied to a replaced backend. Main thread only.
class AudioEngine {
public:
    /// The process-wide service.
    static AudioEngine& shared();

    AudioEngine() = default;
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    /// Installs a backend (tests install the recording null backend); the old one is shut down.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    /// The name of the backend in use, opening the default one if none is open yet.
    const char* backendName();

    bool preloadEffect(std::string_view path);
    void unloadEffect(std::string_view path);
    /// Returns the effect's id, or -1 when nothing could be played.
    int playEffect(std::string_view path, const EffectParams& params = {});
    /// Stops one effect; -1 and ids of finished effects are harmless.
    void stopEffect(int id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    /// 0.0 … 1.0 (clamped); applies to playing and later effects.
    void setEffectsVolume(float volume);
    float effectsVolume() const { return effectsVolume_; }

    bool preloadBackgroundMusic(std::string_view path);
    bool playBackgroundMusic(std::string_view path, bool loop);
    void stopBackgroundMusic(bool release);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    /// 0.0 … 1.0 (clamped).
    void setBackgroundMusicVolume(float volume);
    float backgroundMusicVolume() const { return musicVolume_; }

    /// The app going to the background / coming back: music and every effect pause and
    /// resume together; volumes stay as they are.
    void pauseAll();
    void resumeAll();

    /// Stops all sound and closes the backend; the next call opens the default one again
    /// with both volumes back at 1.0.
    void end();

private:
    AudioBackend& backend();

    std::unique_ptr<AudioBackend> backend_;
    float effectsVolume_ = 1.0f;
    float musicVolume_ = 1.0f;
};

}  // namespace engine
