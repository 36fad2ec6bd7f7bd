/*
 * Installs fresh shared state and a recording sound backend, builds an AppShell on top, and tears
 * it all down afterwards. The backend goes in before the shell exists. Teardown runs the other
 * way, so the shell goes while that backend is still there to record the end.
 */
#include "tests/flow/FlowFixture.h"

#include "app/ADsControl.h"
#include "app/MusicHelper.h"
#include "app/sdk/TeskSDK.h"
#include "data/uiData.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "screens/LayerMainUI.h"

FlowGame::FlowGame(const FlowSetup& setup) : stage(setup.screen, 0.25f) {
    if (setup.withSdk) sdk.emplace();
    uiData::resetForTests();
    LayerMainUI::isIntoMainUI = false;
    ADsControl::getInstance()->setCloseAdTime();
    ADsControl::getInstance()->wentBackground = false;
    engine::AudioEngine::shared().setBackend(std::make_unique<engine::NullAudioBackend>(audio));
    shell = std::make_unique<AppShell>(setup.desktopSdk);
    shell->setFrontEndSwitches(setup.frontEndSwitches);
}

FlowGame::~FlowGame() {
    shell.reset();  // also ends the sound service
    TeskSDK::setBackend(nullptr);
    engine::AudioEngine::shared().end();
    // A test's clock may capture its locals by reference, so it must not outlive the test.
    ADsControl::getInstance()->setClock({});
    LayerMainUI::isIntoMainUI = false;
    uiData::resetForTests();
}

void FlowGame::launch() {
    ASSERT_TRUE(shell->launch());
}

std::vector<std::string> FlowGame::sdkMethods() const {
    std::vector<std::string> methods;
    if (sdk)
        for (const SdkCall& call : (*sdk)->calls()) methods.push_back(call.method);
    return methods;
}
