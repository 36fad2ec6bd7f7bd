#include "screens/LayerRate.h"

#include "app/sdk/TeskSDK.h"

engine::RefPtr<LayerRate> LayerRate::create() { return engine::createInitialised<LayerRate>(); }

bool LayerRate::init() {
    if (!PlaceholderDialog::init()) {
        return false;
    }
    setLines({"Enjoying Shardline?", "A rating helps a lot"});
    addButton({"Rate now", [this] {
                   TeskSDK::rate();
                   removeFromParent(true);
               }});
    addButton({"Later", [this] { removeFromParent(true); }});
    return true;
}
