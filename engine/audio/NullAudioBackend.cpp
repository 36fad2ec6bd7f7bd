/*
 * Imitates a sound device in memory, so that sound behaviour can be checked without hearing it.
 * The calls first update the state in the shared AudioRecord and then append an event describing
 * the request. Volumes and pause flags set by earlier calls decide the level and audibility stored
 * with later plays. The record is held by shared pointer and can still be read after the backend
 * is gone.
 */
#include "engine/audio/NullAudioBackend.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

std::vector<AudioEvent> AudioRecord::eventsOf(AudioCall call) const {
    std::vector<AudioEvent> matching;
    std::copy_if(events.begin(), events.end(), std::back_inserter(matching),
                 [call](const AudioEvent& event) { return event.call == call; });
    return matching;
}

int AudioRecord::audibleEffectPlays() const {
    return static_cast<int>(std::count_if(events.begin(), events.end(), [](const AudioEvent& event) {
        // Audibility was fixed at the moment of the play; a later pause or volume change does not
        // alter the count.
        return event.call == AudioCall::PlayEffect && event.audible;
    }));
}

NullAudioBackend::NullAudioBackend(std::shared_ptr<AudioRecord> record) : record_(std::move(record)) {}

NullAudioBackend::~NullAudioBackend() {
    // Only what was sounding is cleared. Volumes, loaded effects and the last music path stay as
    // they were for inspection.
    record_->loopingEffects.clear();
    record_->musicPlaying = false;
    add({.call = AudioCall::Shutdown});
}

void NullAudioBackend::add(AudioEvent event) {
    record_->events.push_back(std::move(event));
}

bool NullAudioBackend::preloadEffect(const std::string& path) {
    record_->loadedEffects.insert(path);
    add({.call = AudioCall::PreloadEffect, .path = path});
    return true;
}

void NullAudioBackend::unloadEffect(const std::string& path) {
    record_->loadedEffects.erase(path);
    // The map is keyed by id, so the path is compared against each entry; several loops of the
    // same effect all end here.
    std::erase_if(record_->loopingEffects, [&path](const auto& running) { return running.second == path; });
    add({.call = AudioCall::UnloadEffect, .path = path});
}

int NullAudioBackend::playEffect(const std::string& path, const EffectParams& params) {
    // One-shot effects use up an id too, so ids stay unique across the backend's life.
    const int id = nextId_++;
    const float volume = record_->effectsVolume * params.gain;
    // Effects volume 0.5 with gain 0.5 gives 0.25, which is audible, unless effects are paused;
    // the event then still carries 0.25 but audible is false.
    const bool audible = volume > 0.0f && !record_->effectsPaused;
    record_->loadedEffects.insert(path);
    if (params.loop) record_->loopingEffects[id] = path;
    logFormat(LogLevel::Debug, "audio", "effect %d %s%s at volume %.2f", id, path.c_str(),
              params.loop ? " (loop)" : "", static_cast<double>(volume));
    add({.call = AudioCall::PlayEffect,
         .path = path,
         .id = id,
         .loop = params.loop,
         .volume = volume,
         .audible = audible});
    return id;
}

void NullAudioBackend::stopEffect(int id) {
    // An unknown or finished id erases nothing, yet the request is still recorded.
    record_->loopingEffects.erase(id);
    add({.call = AudioCall::StopEffect, .id = id});
}

void NullAudioBackend::stopAllEffects() {
    record_->loopingEffects.clear();
    add({.call = AudioCall::StopAllEffects});
}

void NullAudioBackend::pauseAllEffects() {
    record_->effectsPaused = true;
    add({.call = AudioCall::PauseEffects});
}

void NullAudioBackend::resumeAllEffects() {
    record_->effectsPaused = false;
    add({.call = AudioCall::ResumeEffects});
}

void NullAudioBackend::setEffectsVolume(float volume) {
    record_->effectsVolume = volume;
    add({.call = AudioCall::EffectsVolume, .volume = volume});
}

bool NullAudioBackend::preloadMusic(const std::string& path) {
    // Loading a different track ends the current one, while preloading the same track again leaves
    // it playing.
    if (record_->loadedMusic != path) record_->musicPlaying = false;
    record_->loadedMusic = path;
    add({.call = AudioCall::PreloadMusic, .path = path});
    return true;
}

bool NullAudioBackend::playMusic(const std::string& path, bool loop) {
    // A track that was not loaded therefore leaves two events, PreloadMusic and then PlayMusic.
    if (record_->loadedMusic != path) preloadMusic(path);
    record_->musicPath = path;
    record_->musicPlaying = true;
    // A new play lifts an earlier pause. The flags must be set before the event is built, because
    // musicAudible() reads them.
    record_->musicPaused = false;
    logFormat(LogLevel::Debug, "audio", "music %s%s at volume %.2f", path.c_str(), loop ? " (loop)" : "",
              static_cast<double>(record_->musicVolume));
    add({.call = AudioCall::PlayMusic,
         .path = path,
         .loop = loop,
         .volume = record_->musicVolume,
         .audible = record_->musicAudible()});
    return true;
}

void NullAudioBackend::stopMusic(bool release) {
    // musicPath is kept, so the last track played can still be seen after the stop.
    record_->musicPlaying = false;
    record_->musicPaused = false;
    if (release) record_->loadedMusic.clear();
    add({.call = AudioCall::StopMusic, .release = release});
}

void NullAudioBackend::pauseMusic() {
    record_->musicPaused = true;
    add({.call = AudioCall::PauseMusic});
}

void NullAudioBackend::resumeMusic() {
    record_->musicPaused = false;
    add({.call = AudioCall::ResumeMusic});
}

void NullAudioBackend::setMusicVolume(float volume) {
    record_->musicVolume = volume;
    add({.call = AudioCall::MusicVolume, .volume = volume});
}

}  // namespace engine
