/*
 * Plays effects and music through SDL2_mixer. openSdlAudioBackend brings up SDL audio, the
 * decoders and the device, and builds the backend only if the device opened. Effects are loaded
 * once and cached by path, with further resampled copies cached by path and pitch; a play picks
 * one of these, finds a mixer channel and returns a new id. Two tables indexed by channel remember
 * which id and gain were last started there, which lets effects be stopped by id and rescaled when
 * the volume changes. Music is a single track, kept apart from the channels.
 */
#include "engine/audio/sdl/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/sdl/QuietAlsa.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr int kChannelCount = 32;
constexpr int kSampleRate = 44100;

struct ChunkDeleter {
    void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};
struct MusicDeleter {
    void operator()(Mix_Music* music) const { Mix_FreeMusic(music); }
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;
using MusicPtr = std::unique_ptr<Mix_Music, MusicDeleter>;

// Maps 0.0 to 1.0 onto the mixer's range of 0 to 128, so 0.5 becomes 64.
int toMixerVolume(float volume) {
    return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

// A sound played at another pitch is a resampled copy of its samples (linear interpolation):
// SDL2_mixer has no pitch control of its own. Samples are 16-bit, as the device is opened.
struct PitchedSound {
    // The chunk points into this vector instead of owning a copy. Moving the struct keeps the
    // buffer where it is. The chunk is declared second so that it is destroyed first, which halts
    // its channels before the samples go away.
    std::vector<Sint16> samples;
    ChunkPtr chunk;
};

// Pitch 2.0 turns 1000 frames into 500, pitch 0.5 into 2000. Needs a positive pitch and at least
// one source frame, both checked by pitchedChunkFor; with no frames, inFrames - 1 would wrap
// around.
PitchedSound resample(const Mix_Chunk& source, int channels, float pitch) {
    PitchedSound result;
    const auto* in = reinterpret_cast<const Sint16*>(source.abuf);
    // A frame is one sample for each output channel: 4000 bytes in stereo are 1000 frames.
    const std::size_t inFrames = source.alen / sizeof(Sint16) / static_cast<std::size_t>(channels);
    const auto outFrames = static_cast<std::size_t>(static_cast<double>(inFrames) / pitch);
    result.samples.resize(outFrames * static_cast<std::size_t>(channels));
    for (std::size_t frame = 0; frame < outFrames; ++frame) {
        const double at = static_cast<double>(frame) * pitch;
        // Both neighbours are held at the last frame. With 4 frames at pitch 0.5, output frame 7
        // reads position 3.5, where left and right are both frame 3.
        const auto left = std::min(static_cast<std::size_t>(at), inFrames - 1);
        const std::size_t right = std::min(left + 1, inFrames - 1);
        const double weight = at - static_cast<double>(left);
        for (int c = 0; c < channels; ++c) {
            const double a = in[left * channels + c];
            const double b = in[right * channels + c];
            // The weight is the distance from the left neighbour: between 100 and 200 at 0.25 the
            // result is 125.
            result.samples[frame * channels + c] = static_cast<Sint16>(std::lround(a + (b - a) * weight));
        }
    }
    // Keeps the given pointer without copying, so the vector must not be resized after this.
    result.chunk.reset(Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(result.samples.data()),
                                         static_cast<Uint32>(result.samples.size() * sizeof(Sint16))));
    return result;
}

class SdlAudioBackend final : public AudioBackend {
public:
    explicit SdlAudioBackend(int outputChannels)
        : outputChannels_(outputChannels),
          channelOwner_(kChannelCount, 0),
          channelGain_(kChannelCount, 1.0f) {
        Mix_AllocateChannels(kChannelCount);
    }

    ~SdlAudioBackend() override {
        // Playback stops first, then the sounds are freed while the device is still open. Leaving
        // that to the members' own destructors would free them after Mix_CloseAudio.
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        pitched_.clear();
        chunks_.clear();
        music_.reset();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    const char* name() const override { return "sdl"; }

    bool preloadEffect(const std::string& path) override { return chunkFor(path) != nullptr; }

    // Pitched copies have keys starting with the path and '@', so the prefix test finds them at
    // whatever pitch. The '@' keeps a longer path that merely begins the same from matching.
    void unloadEffect(const std::string& path) override {
        // Freeing a chunk halts the channels still playing it.
        std::erase_if(pitched_, [&path](const auto& entry) { return entry.first.rfind(path + '@', 0) == 0; });
        chunks_.erase(path);
    }

    int playEffect(const std::string& path, const EffectParams& params) override {
        Mix_Chunk* chunk = chunkFor(path);
        // Pitches within 0.001 of normal use the original samples and need no copy.
        if (chunk && std::abs(params.pitch - 1.0f) > 1e-3f)
            chunk = pitchedChunkFor(path, *chunk, params.pitch);
        if (!chunk) return -1;
        // Every channel busy: the oldest sound makes room for the new one. Asked first, since a
        // game played fast keeps them all busy, and a play that fails formats an error message.
        if (Mix_Playing(-1) >= kChannelCount) haltOldest();
        int channel = Mix_PlayChannel(-1, chunk, params.loop ? -1 : 0);
        // Covers the case where no channel was free after all: make room and try once more.
        if (channel < 0) {
            haltOldest();
            channel = Mix_PlayChannel(-1, chunk, params.loop ? -1 : 0);
        }
        if (channel < 0 || channel >= kChannelCount) {
            logFormat(LogLevel::Warning, "audio", "cannot play %s: %s", path.c_str(), Mix_GetError());
            return -1;
        }
        // Remembered by channel so that setEffectsVolume can later apply a new volume without
        // losing this sound's own gain.
        channelGain_[channel] = params.gain;
        Mix_Volume(channel, toMixerVolume(effectsVolume_ * params.gain));
        const float pan = params.pan;
        // Panning only lowers the far side: pan 0.5 gives left 128 and right 255, and pan 0.0
        // leaves both at 255.
        Mix_SetPanning(channel, static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - pan))),
                       static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + pan))));
        const int id = nextId_++;
        // Replaces the id of whatever used the channel before, so a late stopEffect with that old
        // id cannot halt this sound.
        channelOwner_[channel] = id;
        return id;
    }

    static void haltOldest() {
        // The mixer returns -1 when no channel is playing, and passing that on would halt every
        // channel.
        if (const int oldest = Mix_GroupOldest(-1); oldest >= 0) Mix_HaltChannel(oldest);
    }

    void stopEffect(int id) override {
        // A sound that ended by itself keeps its entry until the channel is reused; halting the
        // idle channel then has no effect. Zero marks a channel without an owner, which is why ids
        // start at 1.
        const auto found = std::find(channelOwner_.begin(), channelOwner_.end(), id);
        if (found == channelOwner_.end()) return;
        const int channel = static_cast<int>(found - channelOwner_.begin());
        *found = 0;
        Mix_HaltChannel(channel);
    }

    void stopAllEffects() override {
        Mix_HaltChannel(-1);
        std::fill(channelOwner_.begin(), channelOwner_.end(), 0);
    }

    void pauseAllEffects() override { Mix_Pause(-1); }
    void resumeAllEffects() override { Mix_Resume(-1); }

    void setEffectsVolume(float volume) override {
        // Kept for later plays; the loop then rescales each channel by its own gain, so volume 0.5
        // with gain 0.8 gives 51.
        effectsVolume_ = volume;
        for (int channel = 0; channel < kChannelCount; ++channel)
            Mix_Volume(channel, toMixerVolume(volume * channelGain_[channel]));
    }

    bool preloadMusic(const std::string& path) override {
        // Returns before the halt, so preloading the current track does not interrupt it.
        if (music_ && musicPath_ == path) return true;
        Mix_HaltMusic();
        music_.reset(Mix_LoadMUS(path.c_str()));
        // After a failed load both track and path are empty, so the next request tries the file
        // again.
        musicPath_ = music_ ? path : std::string{};
        if (!music_)
            logFormat(LogLevel::Warning, "audio", "cannot load music %s: %s", path.c_str(), Mix_GetError());
        return music_ != nullptr;
    }

    bool playMusic(const std::string& path, bool loop) override {
        if (!preloadMusic(path)) return false;
        // Here 1 means play once, unlike Mix_PlayChannel, where the argument counts extra repeats
        // and 0 means once.
        if (Mix_PlayMusic(music_.get(), loop ? -1 : 1) != 0) {
            logFormat(LogLevel::Warning, "audio", "cannot play music %s: %s", path.c_str(), Mix_GetError());
            return false;
        }
        return true;
    }

    void stopMusic(bool release) override {
        Mix_HaltMusic();
        // Without release the track stays loaded, and the next playMusic of the same path skips
        // the file.
        if (!release) return;
        music_.reset();
        musicPath_.clear();
    }

    void pauseMusic() override { Mix_PauseMusic(); }
    void resumeMusic() override { Mix_ResumeMusic(); }
    void setMusicVolume(float volume) override { Mix_VolumeMusic(toMixerVolume(volume)); }

private:
    // The cache owns the chunk, and the returned pointer holds until unloadEffect or destruction.
    // Failures are not cached, so a later request tries to load again.
    Mix_Chunk* chunkFor(const std::string& path) {
        if (const auto found = chunks_.find(path); found != chunks_.end()) return found->second.get();
        ChunkPtr chunk(Mix_LoadWAV(path.c_str()));
        if (!chunk) {
            logFormat(LogLevel::Warning, "audio", "cannot load effect %s: %s", path.c_str(), Mix_GetError());
            return nullptr;
        }
        return chunks_.emplace(path, std::move(chunk)).first->second.get();
    }

    Mix_Chunk* pitchedChunkFor(const std::string& path, const Mix_Chunk& source, float pitch) {
        // Refuses what resample cannot handle: a pitch of zero or below, or less than one whole
        // frame, which is 4 bytes in stereo.
        if (pitch <= 0.0f || source.alen < sizeof(Sint16) * static_cast<Uint32>(outputChannels_))
            return nullptr;
        // Pitch is keyed in thousandths, so 1.25 ends in @1250. Pitches that round to the same
        // number share the copy made for the first of them.
        const std::string key = path + '@' + std::to_string(std::lround(pitch * 1000.0f));
        auto found = pitched_.find(key);
        if (found == pitched_.end())
            found = pitched_.emplace(key, resample(source, outputChannels_, pitch)).first;
        return found->second.chunk.get();
    }

    int outputChannels_;
    std::unordered_map<std::string, ChunkPtr> chunks_;
    std::unordered_map<std::string, PitchedSound> pitched_;
    MusicPtr music_;
    std::string musicPath_;
    std::vector<int> channelOwner_;
    std::vector<float> channelGain_;
    float effectsVolume_ = 1.0f;
    int nextId_ = 1;
};

}  // namespace

std::unique_ptr<AudioBackend> openSdlAudioBackend(std::string& error) {
    // A failed open is reported in one line by the caller; ALSA's own lines only when verbose.
    if (minimumLogLevel() > LogLevel::Debug) silenceAlsaErrors();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    const int wanted = MIX_INIT_MP3 | MIX_INIT_OGG;
    // A missing decoder is only a warning, since sounds in other formats can still play.
    if ((Mix_Init(wanted) & wanted) != wanted)
        logFormat(LogLevel::Warning, "audio", "some audio decoders are missing: %s", Mix_GetError());
    if (Mix_OpenAudio(kSampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
        // The message is copied before the clean-up calls, and the steps already done are then
        // undone in reverse order.
        error = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    // Asks for what the device really uses, because resample depends on the true channel count. If
    // the query yields 0, the max below keeps the frame size from becoming a division by zero.
    Mix_QuerySpec(&frequency, &format, &channels);
    logFormat(LogLevel::Info, "audio", "audio device open: %d Hz, %d channels", frequency, channels);
    return std::make_unique<SdlAudioBackend>(std::max(channels, 1));
}

}  // namespace engine
