#include "leaderboard/HttpFramePump.h"

#include "engine/core/Director.h"
#include "engine/net/HttpClient.h"

namespace tesk {
namespace {
int gHookId = -1;
}  // namespace

void dispatchHttpEachFrame() {
    engine::Director& director = engine::Director::shared();
    // The director forgets its hooks when reset, and cannot be asked for one: replacing ours
    // each time keeps exactly one installed either way.
    if (gHookId >= 0) director.removeFrameHook(gHookId);
    gHookId = director.addFrameHook([](float) { engine::HttpClient::shared().dispatchCompleted(); });
}

}  // namespace tesk
