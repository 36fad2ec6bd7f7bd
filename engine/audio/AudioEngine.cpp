/*
 * Passes sound requests on to a single backend that is opened only when a call first needs it.
 * Such calls go through backend(), which tries SDL, falls back to the null backend, and installs
 * the result with setBackend. The two volumes live here rather than in the backend, so setBackend
 * can hand them to whichever one comes next. end() drops both the backend and the remembered
 * volumes.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <string>

#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/sdl/SdlAudioBackend.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

float clampVolume(float volume) {
    return std::clamp(volume, 0.0f, 1.0f);
}

}  // namespace

AudioEngine& AudioEngine::shared() {
    static AudioEngine instance;
    return instance;
}

AudioEngine::~AudioEngine() {
    end();
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    // The old backend is destroyed before the new one gets its first call. Passing null just
    // leaves none installed, and the next request opens the default.
    backend_.reset();
    backend_ = std::move(backend);
    if (!backend_) return;
    backend_->setEffectsVolume(effectsVolume_);
    backend_->setMusicVolume(musicVolume_);
}

const char* AudioEngine::backendName() {
    return backend().name();
}

AudioBackend& AudioEngine::backend() {
    if (!backend_) {
        std::string error;
        std::unique_ptr<AudioBackend> opened = openSdlAudioBackend(error);
        if (!opened) {
            logFormat(LogLevel::Warning, "audio", "no audio device (%s); sound is muted", error.c_str());
            // The null backend needs no device, so the reference returned below is always valid.
            opened = std::make_unique<NullAudioBackend>();
        }
        setBackend(std::move(opened));
    }
    return *backend_;
}

bool AudioEngine::preloadEffect(std::string_view path) {
    return backend().preloadEffect(std::string(path));
}

void AudioEngine::unloadEffect(std::string_view path) {
    backend().unloadEffect(std::string(path));
}

int AudioEngine::playEffect(std::string_view path, const EffectParams& params) {
    // Only gain and pan are limited: gain 1.5 becomes 1.0 and pan -2.0 becomes -1.0, while pitch
    // and loop pass through unchanged.
    EffectParams checked = params;
    checked.gain = clampVolume(params.gain);
    checked.pan = std::clamp(params.pan, -1.0f, 1.0f);
    return backend().playEffect(std::string(path), checked);
}

void AudioEngine::stopEffect(int id) {
    // Valid ids are positive. Returning here also keeps a stop of -1 from opening an audio device.
    if (id <= 0) return;
    backend().stopEffect(id);
}

void AudioEngine::stopAllEffects() {
    backend().stopAllEffects();
}

void AudioEngine::pauseAllEffects() {
    backend().pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    backend().resumeAllEffects();
}

void AudioEngine::setEffectsVolume(float volume) {
    // Stored first, so that a backend opened by the next line already starts at the new level.
    effectsVolume_ = clampVolume(volume);
    backend().setEffectsVolume(effectsVolume_);
}

bool AudioEngine::preloadBackgroundMusic(std::string_view path) {
    return backend().preloadMusic(std::string(path));
}

bool AudioEngine::playBackgroundMusic(std::string_view path, bool loop) {
    return backend().playMusic(std::string(path), loop);
}

void AudioEngine::stopBackgroundMusic(bool release) {
    backend().stopMusic(release);
}

void AudioEngine::pauseBackgroundMusic() {
    backend().pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    backend().resumeMusic();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    backend().setMusicVolume(musicVolume_);
}

void AudioEngine::pauseAll() {
    pauseBackgroundMusic();
    pauseAllEffects();
}

void AudioEngine::resumeAll() {
    resumeBackgroundMusic();
    resumeAllEffects();
}

void AudioEngine::end() {
    // Does nothing when no backend is open, so the destructor may follow an explicit end().
    backend_.reset();
    effectsVolume_ = 1.0f;
    musicVolume_ = 1.0f;
}

}  // namespace engine
