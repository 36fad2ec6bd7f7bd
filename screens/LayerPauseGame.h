#pragma once
// Stand-in pause dialog until the real one lands: resume or restart.

#include "screens/PlaceholderDialog.h"

class LayerPauseGame : public PlaceholderDialog {
public:
    static engine::RefPtr<LayerPauseGame> create();
    bool init() override;
    void resume();
    void restart();
};
