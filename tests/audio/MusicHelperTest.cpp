// MusicHelper against the recording null backend: what would be heard, and when.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/MusicHelper.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

namespace {

using engine::AudioCall;

// Puts a null backend under the shared audio engine and lets the tests read what reached it from
// `record`. Warnings and errors from the log are collected in `warnings`. Engine, file utilities
// and log sink are shared by the whole process, so SetUp sets them up afresh for each test, and
// TearDown drops the helper, ends the engine and puts the old sink back.
class MusicHelperTest : public testing::Test {
protected:
    void SetUp() override {
        auto& files = engine::FileUtils::shared();
        files.setContentRoot(SL_CONTENT_DIR);
        // Search paths left by an earlier test would otherwise still count; with "res" alone, a
        // sound resolves to SL_CONTENT_DIR/res/sound/...
        files.clearSearchPaths();
        files.addSearchPath("res");
        engine::AudioEngine::shared().setBackend(std::make_unique<engine::NullAudioBackend>(record));
        // The sink captures this fixture, so it must be replaced before the fixture is destroyed.
        previousSink =
            engine::setLogSink([this](engine::LogLevel level, std::string_view, std::string_view text) {
                if (level >= engine::LogLevel::Warning) warnings.emplace_back(text);
            });
    }
    void TearDown() override {
        // The helper goes first, while engine and recorder are still in place, and the next test
        // gets a new one with its switches on. The sink is restored last, so that messages from
        // the shutdown still arrive here.
        MusicHelper::purgeShared();
        engine::AudioEngine::shared().end();
        engine::setLogSink(previousSink);
    }

    // The start-of-app sequence of the loading screen handing over to the home screen.
    static void runStartOfApp(MusicHelper& music) {
        music.loadCOMMONEffect();
        // Muted before the loop, so the eight effects se001.ogg to se008.ogg are played but not
        // heard.
        music.pauseEffect();
        for (int index = 1; index <= 8; ++index)
            music.playEffect(engine::formatString("sound/se00%d.ogg", index));
        music.playMusic("sound/bgbird3.mp3", true);
    }

    // Shared with the backend, so the record can still be read after the engine has shut down.
    std::shared_ptr<engine::AudioRecord> record = std::make_shared<engine::AudioRecord>();
    std::vector<std::string> warnings;
    engine::LogSink previousSink;
};

TEST_F(MusicHelperTest, EveryCommonEffectIsShippedAndPreloadedInOrder) {
    MusicHelper& music = *MusicHelper::shared();
    music.loadCOMMONEffect();

    const auto preloads = record->eventsOf(AudioCall::PreloadEffect);
    // An assertion that ends the test, because the loop below indexes both lists by the same
    // number.
    ASSERT_EQ(preloads.size(), music.commonEffects().size());
    for (std::size_t index = 0; index < preloads.size(); ++index) {
        const std::string& name = music.commonEffects()[index];
        EXPECT_EQ(preloads[index].path, SL_CONTENT_DIR "/res/" + name) << name;
    }
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(warnings.empty()) << warnings.front();

    music.unLoadCOMMONEffect();
    EXPECT_TRUE(record->loadedEffects.empty());
}

TEST_F(MusicHelperTest, EffectsSwitchOffPlaysNothingAndReturnsMinusOne) {
    MusicHelper& music = *MusicHelper::shared();
    music.setm_bPlayEffect(false);
    EXPECT_FALSE(music.getm_bPlayEffect());
    for (const bool loop : {false, true}) EXPECT_EQ(music.playEffect("sound/click.mp3", loop), -1);
    // The switch is applied before the backend: no play call arrives at all, not even a silent
    // one.
    EXPECT_TRUE(record->eventsOf(AudioCall::PlayEffect).empty());

    music.setm_bPlayEffect(true);
    const int id = music.playEffect("sound/click.mp3");
    EXPECT_GT(id, 0);
    EXPECT_EQ(record->audibleEffectPlays(), 1);
}

TEST_F(MusicHelperTest, EffectsSwitchLeavesRunningEffectsAlone) {
    MusicHelper& music = *MusicHelper::shared();
    const int countUp = music.playEffect("sound/score.ogg", true);
    music.setm_bPlayEffect(false);
    // The switch only decides about new plays. A loop that is already running keeps its id and can
    // still be stopped by it while the switch is off.
    EXPECT_EQ(record->loopingEffects.count(countUp), 1u);
    music.stopEffect(countUp);
    EXPECT_TRUE(record->loopingEffects.empty());
}

TEST_F(MusicHelperTest, MusicSwitchOffStartsMusicSilentlyAndSwitchingOnNeedsNoRestart) {
    MusicHelper& music = *MusicHelper::shared();
    music.setm_bPlayMusic(false);
    music.playMusic("sound/bgbird3.mp3", true);

    const auto plays = record->eventsOf(AudioCall::PlayMusic);
    // Unlike an effect, music does reach the backend with its switch off. It runs at a volume
    // nobody hears, which is why switching on later needs no second play.
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_TRUE(plays[0].loop);
    EXPECT_FALSE(plays[0].audible) << "heard at volume " << plays[0].volume;
    EXPECT_TRUE(record->musicPlaying);
    EXPECT_FALSE(record->musicAudible());

    // The pause dialog's sound switch: flag on, then the volume follows.
    music.setm_bPlayMusic(true);
    music.resumeMusic();
    EXPECT_TRUE(record->musicAudible());
    EXPECT_EQ(record->eventsOf(AudioCall::PlayMusic).size(), 1u);
    EXPECT_EQ(record->eventsOf(AudioCall::StopMusic).size(), 1u) << "only the stop before the first play";

    music.setm_bPlayMusic(false);
    music.pauseMusic();
    // Pausing through the helper only silences the track; it keeps playing underneath.
    EXPECT_TRUE(record->musicPlaying);
    EXPECT_FALSE(record->musicAudible());
}

TEST_F(MusicHelperTest, PlayMusicReleasesTheOldTrackBeforeLoadingTheNew) {
    MusicHelper& music = *MusicHelper::shared();
    music.playMusic("sound/bgbird3.mp3", true);
    // Leaves only the calls of the second play to compare. It names the same file on purpose: even
    // then the track is released and loaded again.
    record->events.clear();
    music.playMusic("sound/bgbird3.mp3", false);

    std::vector<AudioCall> calls;
    for (const auto& event : record->events) calls.push_back(event.call);
    // The volume is set before the play, so the new track does not start at a wrong level.
    const std::vector<AudioCall> expected = {AudioCall::StopMusic, AudioCall::PreloadMusic,
                                             AudioCall::MusicVolume, AudioCall::PlayMusic};
    EXPECT_EQ(calls, expected);
    EXPECT_TRUE(record->events.front().release);
    EXPECT_TRUE(record->musicAudible());
}

TEST_F(MusicHelperTest, StartOfAppWarmUpIsSilentUntilEffectsResume) {
    MusicHelper& music = *MusicHelper::shared();
    runStartOfApp(music);

    const auto plays = record->eventsOf(AudioCall::PlayEffect);
    ASSERT_EQ(plays.size(), 8u);
    for (int index = 0; index < 8; ++index) {
        EXPECT_EQ(plays[index].path, engine::formatString(SL_CONTENT_DIR "/res/sound/se00%d.ogg", index + 1));
        EXPECT_FALSE(plays[index].loop);
    }
    // Effects and music are muted separately: the warm-up is silent while the music is already
    // heard.
    EXPECT_EQ(record->audibleEffectPlays(), 0);
    EXPECT_TRUE(record->musicAudible());

    // Home screen: the effects stay muted until the play button is touched.
    music.playEffect("sound/click.mp3");
    EXPECT_EQ(record->audibleEffectPlays(), 0);
    music.resumeEffect();
    music.playEffect("sound/click.mp3");
    // Resuming counts only for later plays: the eight of the warm-up and the first click stay
    // silent, and the tenth play is the one heard.
    EXPECT_EQ(record->audibleEffectPlays(), 1);
}

TEST_F(MusicHelperTest, StopEffectMinusOneIsHarmless) {
    MusicHelper& music = *MusicHelper::shared();
    const int countdown = music.playEffect("sound/relivetime.mp3", true);
    music.setm_bPlayEffect(false);
    const int offId = music.playEffect("sound/score.ogg", true);
    ASSERT_EQ(offId, -1);
    // The id of a refused play can be passed on without a check. It must not reach the backend as
    // a stop, nor end the countdown that is still looping.
    music.stopEffect(offId);
    EXPECT_EQ(record->loopingEffects.count(countdown), 1u);
    EXPECT_TRUE(record->eventsOf(AudioCall::StopEffect).empty());
}

TEST_F(MusicHelperTest, BackgroundPausesAllSoundWithoutTouchingTheSwitches) {
    MusicHelper& music = *MusicHelper::shared();
    music.playMusic("sound/bgbird3.mp3", true);
    music.playEffect("sound/relivetime.mp3", true);

    auto& audio = engine::AudioEngine::shared();
    // Called on the engine and not on the helper, so the silence comes from the pause alone;
    // switches and volumes keep their values for the return.
    audio.pauseAll();
    EXPECT_TRUE(record->musicPaused);
    EXPECT_TRUE(record->effectsPaused);
    EXPECT_FALSE(record->musicAudible());
    EXPECT_TRUE(music.getm_bPlayMusic());
    EXPECT_TRUE(music.getm_bPlayEffect());
    EXPECT_EQ(audio.backgroundMusicVolume(), 1.0f);
    EXPECT_EQ(audio.effectsVolume(), 1.0f);

    audio.resumeAll();
    EXPECT_FALSE(record->effectsPaused);
    EXPECT_TRUE(record->musicAudible());
    EXPECT_EQ(record->eventsOf(AudioCall::PlayMusic).size(), 1u) << "resumed, not restarted";
}

TEST_F(MusicHelperTest, MissingFileIsLoggedAndNotPlayed) {
    MusicHelper& music = *MusicHelper::shared();
    EXPECT_EQ(music.playEffect("sound/nosuch.ogg"), -1);
    music.playMusic("sound/nosuch.mp3", true);
    EXPECT_TRUE(record->eventsOf(AudioCall::PlayEffect).empty());
    EXPECT_TRUE(record->eventsOf(AudioCall::PlayMusic).empty());
    // One warning for each missing file, the effect first and then the music.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], "sound file is not find [sound/nosuch.ogg]");
}

TEST_F(MusicHelperTest, PurgeSharedShutsTheAudioServiceDownAndStartsFresh) {
    // Both switches are turned off first, so that finding them on again below proves a new helper
    // and not the old one.
    MusicHelper::shared()->setm_bPlayMusic(false);
    MusicHelper::shared()->setm_bPlayEffect(false);
    MusicHelper::purgeShared();
    EXPECT_EQ(record->eventsOf(AudioCall::Shutdown).size(), 1u);

    MusicHelper& fresh = *MusicHelper::shared();
    EXPECT_TRUE(fresh.getm_bPlayMusic());
    EXPECT_TRUE(fresh.getm_bPlayEffect());
}

TEST_F(MusicHelperTest, SwitchesSurviveARestartThroughTheMusicRecord) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's records.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("sl_audio_rms_" + std::to_string(::getpid()));
    engine::FileUtils::shared().setWritablePath(folder.string());

    // Only the music switch is turned off, so a record that mixed up the two switches would fail
    // the checks at the end.
    MusicHelper::shared()->setm_bPlayMusic(false);
    ASSERT_TRUE(uiRms::writeMusicRMS(MusicHelper::shared()->switches()));
    // Drops the helper that holds the switches in memory, so that what is applied below can only
    // come from the saved record.
    MusicHelper::purgeShared();

    const std::optional<MusicSwitches> saved = uiRms::readMusicRMS();
    ASSERT_TRUE(saved);
    MusicHelper& restarted = *MusicHelper::shared();
    restarted.applySwitches(*saved);
    EXPECT_FALSE(restarted.getm_bPlayMusic());
    EXPECT_TRUE(restarted.getm_bPlayEffect());
    std::filesystem::remove_all(folder);
}

}  // namespace
