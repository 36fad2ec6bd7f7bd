#include "app/MusicHelper.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

namespace {

constexpr int kExplosionSoundCount = 8;

std::vector<std::string> commonEffectNames() {
    std::vector<std::string> names = {
        "sound/click.mp3",       "sound/hover.ogg",        "sound/hitcoll2.ogg",
        "sound/pop_star.mp3",    "sound/hwin.ogg",         "sound/ready.mp3",
        "sound/score.ogg",       "sound/exp5/combo11.ogg", "sound/exp5/combo6.ogg",
        "sound/exp5/combo1.ogg", "sound/exp5/combo.ogg",   "sound/achieveOneAch.mp3",
        "sound/rate_good.mp3",   "sound/rate_cool.mp3",    "sound/rate_excellent.mp3",
        "sound/relivetime.mp3",
    };
    for (int index = 1; index <= kExplosionSoundCount; ++index)
        names.push_back(engine::formatString("sound/se00%d.ogg", index));
    return names;
}

// The full path of a sound, or empty after a log line when the content has no such file.
std::string soundPath(std::string_view file) {
    std::string path = engine::FileUtils::shared().fullPathFor(file);
    if (path.empty()) {
        const std::string name(file);
        engine::logFormat(engine::LogLevel::Warning, "main", "sound file is not find [%s]", name.c_str());
    }
    return path;
}

void preloadAll(const std::vector<std::string>& files) {
    for (const std::string& file : files)
        if (const std::string path = soundPath(file); !path.empty())
            engine::AudioEngine::shared().preloadEffect(path);
}

void unloadAll(const std::vector<std::string>& files) {
    for (const std::string& file : files)
        if (const std::string path = engine::FileUtils::shared().fullPathFor(file); !path.empty())
            engine::AudioEngine::shared().unloadEffect(path);
}

}  // namespace

std::unique_ptr<MusicHelper> MusicHelper::m_pSingleInstance;

MusicHelper* MusicHelper::shared() {
    if (!m_pSingleInstance) m_pSingleInstance.reset(new MusicHelper());
    return m_pSingleInstance.get();
}

// The audio service is shut down here rather than in the destructor: at process exit the
// singleton's holder is destroyed after the audio service, which has already closed itself.
void MusicHelper::purgeShared() {
    m_pSingleInstance.reset();
    engine::AudioEngine::shared().end();
}

// The game scene's own: a piece picked up and a drop where it does not fit.
MusicHelper::MusicHelper()
    : m_gameEffects({"sound/pickup.ogg", "sound/drop_fail.ogg"}), m_commonEffects(commonEffectNames()) {}

void MusicHelper::loadCOMMONEffect() {
    preloadAll(m_commonEffects);
}
void MusicHelper::loadUIEffect() {
    preloadAll(m_uiEffects);
}
void MusicHelper::loadGAMEEffect() {
    preloadAll(m_gameEffects);
}
void MusicHelper::unLoadCOMMONEffect() {
    unloadAll(m_commonEffects);
}
void MusicHelper::unLoadUIEffect() {
    unloadAll(m_uiEffects);
}
void MusicHelper::unLoadGAMEEffect() {
    unloadAll(m_gameEffects);
}

void MusicHelper::loadMusic(std::string_view file) {
    if (const std::string path = soundPath(file); !path.empty())
        engine::AudioEngine::shared().preloadBackgroundMusic(path);
}

void MusicHelper::unLoadMusic() {
    stopMusic(true);
}

void MusicHelper::stopMusic(bool release) {
    engine::AudioEngine::shared().stopBackgroundMusic(release);
}

void MusicHelper::playMusic(std::string_view file, bool loop) {
    engine::AudioEngine& audio = engine::AudioEngine::shared();
    audio.stopBackgroundMusic(true);
    const std::string path = soundPath(file);
    if (path.empty()) return;
    audio.preloadBackgroundMusic(path);
    // The volume is set before the music starts, so a switched-off track is never heard
    // for the first buffer either.
    audio.setBackgroundMusicVolume(m_bPlayMusic ? 1.0f : 0.0f);
    audio.playBackgroundMusic(path, loop);
}

void MusicHelper::pauseMusic() {
    engine::AudioEngine::shared().setBackgroundMusicVolume(0.0f);
}

void MusicHelper::resumeMusic() {
    engine::AudioEngine::shared().setBackgroundMusicVolume(1.0f);
}

int MusicHelper::playEffect(std::string_view file, bool loop) {
    if (!m_bPlayEffect) return -1;
    const std::string path = soundPath(file);
    if (path.empty()) return -1;
    return engine::AudioEngine::shared().playEffect(path,
                                                    {.loop = loop, .pitch = 1.0f, .pan = 0.0f, .gain = 1.0f});
}

void MusicHelper::stopEffect(int id) {
    engine::AudioEngine::shared().stopEffect(id);
}

void MusicHelper::pauseEffect() {
    engine::AudioEngine::shared().setEffectsVolume(0.0f);
}

void MusicHelper::resumeEffect() {
    engine::AudioEngine::shared().setEffectsVolume(1.0f);
}
