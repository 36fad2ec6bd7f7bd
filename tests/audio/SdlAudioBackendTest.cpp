// The SDL2_mixer backend with SDL's dummy driver, and the fallback when no device opens.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/MusicHelper.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/sdl/SdlAudioBackend.h"
#include "engine/core/Log.h"

namespace {

const std::string kSoundDir = SL_CONTENT_DIR "/res/sound/";

class SdlAudioBackendTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        previousSink = engine::setLogSink([this](engine::LogLevel level, std::string_view, std::string_view text) {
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
    for (const std::string& name : music.commonEffects()) {
        const std::string path = SL_CONTENT_DIR "/res/" + name;
        EXPECT_TRUE(backend->preloadEffect(path)) << name;
        EXPECT_GT(backend->playEffect(path, {}), 0) << name;
    }
    backend->stopAllEffects();

    struct Case {
        engine::EffectParams params;
    };
    const std::vector<Case> cases = {
        {{.loop = true}},
        {{.pitch = 1.5f, .pan = -1.0f}},
        {{.pitch = 0.5f, .pan = 1.0f, .gain = 0.3f}},
    };
    for (const Case& c : cases) {
        const int id = backend->playEffect(kSoundDir + "score.ogg", c.params);
        EXPECT_GT(id, 0) << "pitch " << c.params.pitch;
        backend->stopEffect(id);
    }

    EXPECT_TRUE(backend->playMusic(kSoundDir + "bgbird3.mp3", true));
    backend->setMusicVolume(0.0f);
    backend->pauseMusic();
    backend->resumeMusic();
    backend->stopMusic(true);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    MusicHelper::purgeShared();
}

TEST_F(SdlAudioBackendTest, DamagedOrMissingFilesAreRefusedWithoutCrashing) {
    std::string error;
    std::unique_ptr<engine::AudioBackend> backend = engine::openSdlAudioBackend(error);
    ASSERT_TRUE(backend) << error;

    const std::filesystem::path damaged = std::filesystem::temp_directory_path() / "sl_audio_damaged.ogg";
    {
        std::ofstream out(damaged, std::ios::binary);
        out << "OggS this is not an audio stream";
    }
    for (const std::string& path : {damaged.string(), kSoundDir + "nosuch.ogg"}) {
        EXPECT_FALSE(backend->preloadEffect(path)) << path;
        EXPECT_EQ(backend->playEffect(path, {.loop = true}), -1) << path;
        EXPECT_FALSE(backend->playMusic(path, true)) << path;
    }
    std::filesystem::remove(damaged);
    backend->stopEffect(12345);
    EXPECT_EQ(warnings.size(), 6u);
}

TEST_F(SdlAudioBackendTest, EngineFallsBackToTheNullBackendWithOneLogLine) {
    setenv("SDL_AUDIODRIVER", "nosuchdriver", 1);
    engine::AudioEngine audio;
    EXPECT_STREQ(audio.backendName(), "null");
    EXPECT_GT(audio.playEffect(kSoundDir + "click.mp3"), 0);
    audio.playBackgroundMusic(kSoundDir + "bgbird3.mp3", true);
    EXPECT_EQ(warnings.size(), 1u);
}

}  // namespace
