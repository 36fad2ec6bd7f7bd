#pragma once
// The game's one front for sound: effect groups, background music and the player's two
// sound switches (saved in the record "music_rms").

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/uiRms.h"

/// Preloads, plays and stops effects and the background music through the engine's audio
/// service, applying the music and effects switches. Callers name files ("sound/click.mp3");
/// names are resolved through the content search paths. Main thread only.
class MusicHelper {
public:
    /// The singleton, created on first use with both switches on.
    static MusicHelper* shared();
    /// Destroys the singleton, which shuts the audio service down.
    static void purgeShared();

    ~MusicHelper() = default;
    MusicHelper(const MusicHelper&) = delete;
    MusicHelper& operator=(const MusicHelper&) = delete;

    /// Preload / unload every effect of a group, in list order.
    void loadCOMMONEffect();
    void loadUIEffect();
    void loadGAMEEffect();
    void unLoadCOMMONEffect();
    void unLoadUIEffect();
    void unLoadGAMEEffect();

    /// Preloads the background music.
    void loadMusic(std::string_view file);
    /// Stops the background music and releases its data.
    void unLoadMusic();
    /// Stops the background music; releases its data when asked.
    void stopMusic(bool release);
    /// Replaces the current music by the file and plays it; audible only while the music
    /// switch is on (otherwise it runs at volume 0.0).
    void playMusic(std::string_view file, bool loop);
    /// Music volume 0.0 / 1.0; the music keeps running.
    void pauseMusic();
    void resumeMusic();

    /// Plays an effect at pitch 1.0, pan 0.0, gain 1.0 and returns its id; -1 (and nothing
    /// played) while the effects switch is off or the file cannot be played.
    int playEffect(std::string_view file, bool loop = false);
    /// Stops that effect; -1 is harmless.
    void stopEffect(int id);
    /// Effects volume 0.0 / 1.0.
    void pauseEffect();
    void resumeEffect();

    void setm_bPlayMusic(bool on) { m_bPlayMusic = on; }
    bool getm_bPlayMusic() const { return m_bPlayMusic; }
    void setm_bPlayEffect(bool on) { m_bPlayEffect = on; }
    bool getm_bPlayEffect() const { return m_bPlayEffect; }

    /// Both switches, as "music_rms" keeps them (`uiRms::writeMusicRMS(shared()->switches())`).
    MusicSwitches switches() const { return {.music = m_bPlayMusic, .effects = m_bPlayEffect}; }
    /// Sets both switches from a read of "music_rms"; nothing playing changes.
    void applySwitches(const MusicSwitches& saved) {
        m_bPlayMusic = saved.music;
        m_bPlayEffect = saved.effects;
    }

    /// The three effect groups.
    const std::vector<std::string>& commonEffects() const { return m_commonEffects; }
    const std::vector<std::string>& uiEffects() const { return m_uiEffects; }
    const std::vector<std::string>& gameEffects() const { return m_gameEffects; }

private:
    MusicHelper();

    static std::unique_ptr<MusicHelper> m_pSingleInstance;

    bool m_bPlayMusic = true;
    bool m_bPlayEffect = true;
    std::vector<std::string> m_gameEffects;
    std::vector<std::string> m_uiEffects;
    std::vector<std::string> m_commonEffects;
};
