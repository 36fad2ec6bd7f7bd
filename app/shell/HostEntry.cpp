// The entry an app host calls to start the game: SDL's Java activity looks SDL_main up in the
// game library and calls it on its own thread, again each time the activity is made anew.

#include "engine/sdl/HostedGame.h"

extern "C" __attribute__((visibility("default"))) int SDL_main(int /*argc*/, char** /*argv*/) {
    return engine::runHostedGame({});
}
