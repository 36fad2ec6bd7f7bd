// The SDL2_mixer backend with SDL's dummy driver, and the fallback when no device opens.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/MusicHelper.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/sdl/SdlAudioBackend.h"
#include "engine/core/Log.h"

namespace {

// SL_CONTENT_DIR must be a string literal, since the compiler joins it with the suffix. The
// trailing slash lets tests append a bare file name.
const std::string kSoundDir = SL_CONTENT_DIR "/res/sound/";

// A scratch file of this test process.
std::filesystem::path scratchFile(const char* name) {
    // The process id keeps test processes that run side by side from overwriting each other's
    // file. The caller removes it.
    return std::filesystem::temp_directory_path() / ("sl_audio_" + std::to_string(getpid()) + "_" + name);
}

// Collects every log line of warning level or above, so a test can demand silence or an exact
// number of complaints.
class SdlAudioBackendTest : public testing::Test {
protected:
    void SetUp() override {
        // SDL reads this when audio is initialised, so it has to be set before a backend opens.
        // The final 1 overwrites a driver name left by an earlier test.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The sink captures this, so TearDown has to put the previous one back before the fixture
        // is destroyed.
        previousSink =
            engine::setLogSink([this](engine::LogLevel level, std::string_view, std::string_view text) {
                // The text arrives as a view, and emplace_back makes an owned string of it that
                // outlasts the log call.
                if (level >= engine::LogLevel::Warning) warnings.emplace_back(text);
            });
    }
    void TearDown() override { engine::setLogSink(previousSink); }

    std::vector<std::string> warnings;
    engine::LogSink previousSink;
};

TEST_F(SdlAudioBackendTest, OpensWithTheDummyDriverAndPlaysEveryShippedSound) {
    std::string error;
    std::unique_ptr<engine::AudioBackend> backend = engine::openSdlAudioBackend(error);
    ASSERT_TRUE(backend) << error;
    EXPECT_STREQ(backend->name(), "sdl");

    MusicHelper& music = *MusicHelper::shared();
    // These names are relative to res/, not to res/sound/, hence the separate path here.
    for (const std::string& name : music.commonEffects()) {
        const std::string path = SL_CONTENT_DIR "/res/" + name;
        EXPECT_TRUE(backend->preloadEffect(path)) << name;
        EXPECT_GT(backend->playEffect(path, {}), 0) << name;
    }
    backend->stopAllEffects();

    struct Case {
        engine::EffectParams params;
    };
    // Fields that are not named keep their defaults, so the first case varies looping alone, while
    // the others put pitch above and below 1 with pan at opposite ends.
    const std::vector<Case> cases = {
        {{.loop = true}},
        {{.pitch = 1.5f, .pan = -1.0f}},
        {{.pitch = 0.5f, .pan = 1.0f, .gain = 0.3f}},
    };
    for (const Case& c : cases) {
        const int id = backend->playEffect(kSoundDir + "score.ogg", c.params);
        EXPECT_GT(id, 0) << "pitch " << c.params.pitch;
        // The looping case would otherwise play on through the later ones.
        backend->stopEffect(id);
    }

    EXPECT_TRUE(backend->playMusic(kSoundDir + "bgbird3.mp3", true));
    backend->setMusicVolume(0.0f);
    backend->pauseMusic();
    backend->resumeMusic();
    backend->stopMusic(true);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    MusicHelper::purgeShared();
}

// More sounds at once than the mixer has channels (a game played fast): each new one takes
// the oldest one's channel instead of failing.
TEST_F(SdlAudioBackendTest, WithEveryChannelBusyTheOldestSoundMakesRoom) {
    std::string error;
    std::unique_ptr<engine::AudioBackend> backend = engine::openSdlAudioBackend(error);
    ASSERT_TRUE(backend) << error;
    // Looping sounds do not end and free their channels by themselves. The count of 80 must stay
    // above the mixer's channel count, or no sound has to make room.
    for (int i = 0; i < 80; ++i) EXPECT_GT(backend->playEffect(kSoundDir + "score.ogg", {.loop = true}), 0) << i;
    backend->stopAllEffects();
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_F(SdlAudioBackendTest, DamagedOrMissingFilesAreRefusedWithoutCrashing) {
    std::string error;
    std::unique_ptr<engine::AudioBackend> backend = engine::openSdlAudioBackend(error);
    ASSERT_TRUE(backend) << error;

    const std::filesystem::path damaged = scratchFile("damaged.ogg");
    {
        // The enclosing block closes the stream, so the bytes are on disk before the backend reads
        // them.
        std::ofstream out(damaged, std::ios::binary);
        // The text begins with the Ogg page marker, so a check of the first four bytes alone would
        // accept it.
        out << "OggS this is not an audio stream";
    }
    for (const std::string& path : {damaged.string(), kSoundDir + "nosuch.ogg"}) {
        EXPECT_FALSE(backend->preloadEffect(path)) << path;
        EXPECT_EQ(backend->playEffect(path, {.loop = true}), -1) << path;
        EXPECT_FALSE(backend->playMusic(path, true)) << path;
    }
    std::filesystem::remove(damaged);
    // Every playEffect call above returned -1, so this id belongs to no sound and stopping it must
    // do nothing.
    backend->stopEffect(12345);
    // Two paths times three calls gives six warnings, one for each refusal, which leaves none for
    // the stopEffect call.
    EXPECT_EQ(warnings.size(), 6u);
}

// SDL's "disk" driver writes the mixed output to a file in real time, so what a listener would
// hear can be read back: a muted effect or track must leave only zero samples.
TEST_F(SdlAudioBackendTest, VolumeZeroIsSilentOnTheRealMixer) {
    struct Case {
        const char* name;
        float effectsVolume;
        float musicVolume;
        bool playEffect;
        bool playMusic;
        bool audible;
    };
    const std::vector<Case> cases = {
        {"effect at full volume", 1.0f, 1.0f, true, false, true},
        {"effect while effects are muted", 0.0f, 1.0f, true, false, false},
        {"music at full volume", 1.0f, 1.0f, false, true, true},
        {"music started at volume zero", 1.0f, 0.0f, false, true, false},
    };
    const std::filesystem::path output = scratchFile("disk.raw");
    // Replaces the dummy driver from SetUp, and has to happen before the loop opens its first
    // backend.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    for (const Case& c : cases) {
        {
            // The backend lives only in this block, so it is destroyed and its output finished
            // before the file is read.
            std::string error;
            std::unique_ptr<engine::AudioBackend> backend = engine::openSdlAudioBackend(error);
            ASSERT_TRUE(backend) << error;
            // Both volumes are set before anything plays, so a muted case has no audible start.
            backend->setEffectsVolume(c.effectsVolume);
            backend->setMusicVolume(c.musicVolume);
            if (c.playEffect) {
                EXPECT_GT(backend->playEffect(kSoundDir + "se008.ogg", {}), 0) << c.name;
            }
            if (c.playMusic) {
                EXPECT_TRUE(backend->playMusic(kSoundDir + "bgbird3.mp3", true)) << c.name;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
        }
        std::ifstream in(output, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // An empty file would also contain no sound and let the muted cases pass for the wrong
        // reason.
        ASSERT_GT(bytes.size(), 4096u) << c.name << ": the mixer wrote nothing";
        // The division drops an odd last byte, and the copy gives properly aligned 16-bit values.
        std::vector<int16_t> samples(bytes.size() / sizeof(int16_t));
        std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(int16_t));
        const bool heard =
            std::any_of(samples.begin(), samples.end(), [](int16_t sample) { return sample != 0; });
        EXPECT_EQ(heard, c.audible) << c.name;
    }
    std::filesystem::remove(output);
}

TEST_F(SdlAudioBackendTest, EngineFallsBackToTheNullBackendWithOneLogLine) {
    // SDL knows no driver of this name, so opening fails when the engine is constructed below.
    setenv("SDL_AUDIODRIVER", "nosuchdriver", 1);
    engine::AudioEngine audio;
    EXPECT_STREQ(audio.backendName(), "null");
    // The null backend still hands out positive ids, so callers see the same result as with real
    // sound.
    EXPECT_GT(audio.playEffect(kSoundDir + "click.mp3"), 0);
    audio.playBackgroundMusic(kSoundDir + "bgbird3.mp3", true);
    // The one warning is for the fallback, so the effect and the music add none.
    EXPECT_EQ(warnings.size(), 1u);
}

}  // namespace
