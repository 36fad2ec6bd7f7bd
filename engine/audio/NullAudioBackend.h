#pragma once
// A silent backend that records what would have been played, for tests and machines
// without an audio device.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

/// Every call the null backend received, in order.
enum class AudioCall {
    PreloadEffect,
    UnloadEffect,
    PlayEffect,
    StopEffect,
    StopAllEffects,
    PauseEffects,
    ResumeEffects,
    EffectsVolume,
    PreloadMusic,
    PlayMusic,
    StopMusic,
    PauseMusic,
    ResumeMusic,
    MusicVolume,
    Shutdown,
};

/// One recorded call. `volume` is the level the sound would have had: for PlayEffect the
/// effects volume times the gain, for PlayMusic the music volume, for the two volume calls
/// the new volume. `audible` says whether a listener would have heard that play.
struct AudioEvent {
    AudioCall call;
    std::string path;
    int id = -1;
    bool loop = false;
    bool release = false;
    float volume = 0.0f;
    bool audible = false;
};

/// What the null backend did and the state it would be in. Shared with the test, so it
/// outlives the backend (which records Shutdown when it is destroyed). One-shot effects count
/// as finished at once; looping ones run until stopped.
struct AudioRecord {
    std::vector<AudioEvent> events;
    std::set<std::string> loadedEffects;
    std::map<int, std::string> loopingEffects;
    float effectsVolume = 1.0f;
    bool effectsPaused = false;
    std::string loadedMusic;
    std::string musicPath;
    bool musicPlaying = false;
    bool musicPaused = false;
    float musicVolume = 1.0f;

    /// The events of one kind, in order.
    std::vector<AudioEvent> eventsOf(AudioCall call) const;
    /// Effect plays a listener would have heard.
    int audibleEffectPlays() const;
    /// Whether the background music can be heard right now.
    bool musicAudible() const { return musicPlaying && !musicPaused && musicVolume > 0.0f; }
};

/// Plays nothing; logs each would-be sound at debug level under the tag "audio".
class NullAudioBackend final : public AudioBackend {
public:
    explicit NullAudioBackend(std::shared_ptr<AudioRecord> record = std::make_shared<AudioRecord>());
    ~NullAudioBackend() override;

    const char* name() const override { return "null"; }
    bool preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
    int playEffect(const std::string& path, const EffectParams& params) override;
    void stopEffect(int id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    bool preloadMusic(const std::string& path) override;
    bool playMusic(const std::string& path, bool loop) override;
    void stopMusic(bool release) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;

private:
    void add(AudioEvent event);

    std::shared_ptr<AudioRecord> record_;
    int nextId_ = 1;
};

}  // namespace engine
