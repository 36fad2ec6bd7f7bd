// The result screen's way into the leaderboard dialog, which is built on top of the screens.
#include "screens/LayerWinEngine.h"
#include "screens/base/Navigator.h"

void LayerWinEngine::ShowLayerTopLine() {
    Navigator::shared().openLeaderboard(this, [this] { ShowNativeCallback(); });
}

bool LayerWinEngine::isTopLineDialog(engine::Node* child) {
    return child && child->tag() == kLeaderboardTag;
}
