#pragma once
// Stand-in rating prompt until the real one lands: rate now or later.

#include "screens/PlaceholderDialog.h"

class LayerRate : public PlaceholderDialog {
public:
    static engine::RefPtr<LayerRate> create();
    bool init() override;
};
