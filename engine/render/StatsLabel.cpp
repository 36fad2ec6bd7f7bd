/*
 * Rebuilds a one-line text on each update from the director's frame statistics and a fresh walk
 * over the running scene's visible nodes.
 */
#include "engine/render/StatsLabel.h"

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

StatsLabel::StatsLabel()
    : Label(LabelOptions{.fontSize = 20,
                         .color = {255, 255, 255, 255},
                         .shadowColor = Color4B{0, 0, 0, 200},
                         .shadowOffset = {1, -1}}) {
    setAnchorPoint({0, 0});
    setPosition(8, 8);
}

RefPtr<StatsLabel> StatsLabel::create() {
    return makeRef<StatsLabel>();
}

void StatsLabel::installIfMissing() {
    // A node already installed is kept, so repeated calls change nothing.
    if (!Director::shared().statsNode()) Director::shared().setStatsNode(create());
}

void StatsLabel::update(float) {
    const Director& director = Director::shared();
    const FrameStats& stats = director.frameStats();
    int nodes = 0;
    // Without a running scene the count stays 0.
    if (Scene* scene = director.runningScene()) scene->forEachVisibleInDrawingOrder([&](Node&) { ++nodes; });
    // A lastDelta of 0.02 shows as 20.0 ms.
    setString(
        formatString("%.1f fps  %.1f ms  %d nodes", stats.averageFps, stats.lastDelta * 1000.0f, nodes));
}

}  // namespace engine
