// The result screen's way into the leaderboard dialog.
#include "leaderboard/LayerTopLine.h"
#include "screens/LayerWinEngine.h"

void LayerWinEngine::ShowLayerTopLine() {
    if (auto dialog = LayerTopLine::create()) openDialog(this, dialog.get(), kTopLineZOrder, kTopLineTag);
}

bool LayerWinEngine::isTopLineDialog(engine::Node* child) {
    return dynamic_cast<LayerTopLine*>(child) != nullptr;
}
