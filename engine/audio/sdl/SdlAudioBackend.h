#pragma once
// The desktop sound device, built on SDL2_mixer (mp3, ogg and wav files).

#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

/// Opens the default audio device (SDL_AUDIODRIVER chooses the driver, "dummy" included).
/// Returns nothing, with the reason in `error`, when the device cannot be opened.
std::unique_ptr<AudioBackend> openSdlAudioBackend(std::string& error);

}  // namespace engine
