/*
 * Runs the application's life: the start hook makes the one AppShell, launch() prepares the
 * navigator, screen fit, time thread, search path and SDK before the first scene, and the
 * background and foreground handlers stop and restart frames and sound. A detached thread ticks
 * two uiData counters about once a second, and the foreground handler reads one of them to decide
 * whether the absence was long enough for an ad. The chosen screen fit is published through uiData
 * as well.
 */
#include "app/shell/AppShell.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "app/ADsControl.h"
#include "app/MusicHelper.h"
#include "app/sdk/DesktopAdOverlay.h"
#include "app/sdk/DesktopSdk.h"
#include "app/sdk/TeskSDK.h"
#include "app/shell/GameNavigator.h"
#include "data/Tools.h"
#include "data/uiData.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/jni/Jni.h"
#include "engine/net/HttpClient.h"
#include "screens/LayerLogo.h"
#include "screens/LayerMainUI.h"
#include "screens/base/LayerAdLoading.h"
#include "screens/base/LayerBase.h"

namespace {

constexpr const char* kLogTag = "main";

// The process-wide owner of the one AppShell.
std::unique_ptr<AppShell>& shellOwner() {
    static std::unique_ptr<AppShell> owner;
    return owner;
}

// A static object, so the hooks are registered while the program's statics are initialised,
// without an explicit call.
engine::StartHookRegistration registration{&AppShellStartHook, &AppShellStopHook};

}  // namespace

void AppShellStartHook() {
    engine::logLine(engine::LogLevel::Debug, kLogTag, "AppShell: native start hook");
    // The new one is made first, so the engine's "current application" ends on it.
    auto fresh = std::make_unique<AppShell>(true);
    // An earlier shell is destroyed by this assignment, so its request cancelling and music purge
    // run after the new shell's constructor.
    shellOwner() = std::move(fresh);
}

void AppShellStopHook() {
    shellOwner().reset();
}

AppShell::AppShell(bool desktopSdk) : desktopSdk_(desktopSdk) {}

AppShell::~AppShell() {
    // Only this shell's requests go: a host may start the game again in this process.
    engine::HttpClient::shared().cancelAll();
    MusicHelper::purgeShared();
}

AppShell* AppShell::instance() {
    return shellOwner().get();
}

engine::SurfaceAttributes AppShell::surfaceAttributes() const {
    return {.redBits = 8,
            .greenBits = 8,
            .blueBits = 8,
            .alphaBits = 8,
            .depthBits = 24,
            .stencilBits = 8,
            .multisamples = 0};
}

ScreenFit AppShell::chooseScreenFit(int32_t width, int32_t height) {
    ScreenFit fit;
    // An unusable size keeps the struct's defaults, 720 × 1280 with ExactFit and no offsets, and
    // never reaches the division.
    if (width <= 0 || height <= 0) return fit;
    // Whole percent, truncated: 720 × 1280 gives 177 and 1080 × 2400 gives 222. The 64-bit product
    // cannot overflow for any int32_t height.
    const int64_t ratio = static_cast<int64_t>(height) * 100 / width;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    if (ratio <= 176) {
        fit = {.designWidth = 800,
               .designHeight = 1280,
               .policy = engine::ResolutionPolicy::FixedHeight,
               .needRightUI = true};
        // Pixels per design point when 1280 points fill the height. A 1600 × 2560 screen has ratio
        // 160 and s = 2, so offX = (1600 - 1440) / 2 = 80.
        const float s = h / 1280.0f;
        fit.offX = std::max(0, static_cast<int32_t>((w - 720.0f * s) / s));
    } else if (ratio == 177) {
        fit = {.designWidth = 720, .designHeight = 1280, .policy = engine::ResolutionPolicy::ExactFit};
    } else {
        fit = {.designWidth = 720,
               .designHeight = ratio <= 221 ? 1520 : 1600,
               .policy = engine::ResolutionPolicy::FixedWidth,
               .needUpUI = true};
        // Here 720 points fill the width. The offset follows the real screen, not designHeight:
        // 1080 × 2340 has ratio 216 and design height 1520, but s = 1.5 gives offY = (2340 - 1920)
        // / 1.5 = 280.
        const float s = w / 720.0f;
        fit.offY = std::max(0, static_cast<int32_t>((h - 1280.0f * s) / s));
    }
    return fit;
}

void AppShell::applyScreenFit() {
    engine::Director& director = engine::Director::shared();
    // The frame size is the whole screen in pixels (what the visible size is before any
    // design resolution), also when an earlier shell already set one.
    const engine::Size screen = director.frameSize();
    uiData::mobile_Screen_Width = static_cast<int32_t>(screen.width);
    uiData::mobile_Screen_Height = static_cast<int32_t>(screen.height);
    uiData::mobile_NeedUpUI = false;
    uiData::mobile_NeedRightUI = false;
    uiData::mobileOffY = 0;
    uiData::mobileOffX = 0;
    if (uiData::mobile_Screen_Width <= 0 || uiData::mobile_Screen_Height <= 0)
        engine::logFormat(engine::LogLevel::Error, kLogTag, "screen size %dx%d is unusable; design size kept",
                          uiData::mobile_Screen_Width, uiData::mobile_Screen_Height);

    director.setStatsDisplayed(false);
    director.setFrameInterval(1.0f / 60.0f);

    const ScreenFit fit = chooseScreenFit(uiData::mobile_Screen_Width, uiData::mobile_Screen_Height);
    director.setDesignResolution(static_cast<float>(fit.designWidth), static_cast<float>(fit.designHeight),
                                 fit.policy);
    uiData::mobile_NeedUpUI = fit.needUpUI;
    uiData::mobile_NeedRightUI = fit.needRightUI;
    uiData::mobileOffX = fit.offX;
    uiData::mobileOffY = fit.offY;
}

void AppShell::installDesktopSdk() {
    // With a JavaVM the JNI side has to remain the choice, and an installed backend would take
    // precedence over it.
    if (!desktopSdk_ || engine::Jni::javaVM()) return;
    // No ad network exists on a desktop: its placeholders only cover the game, so they show
    // when asked for. Without them the pacing and SDK calls run the same, unseen.
    std::shared_ptr<DesktopSdk> sdk = DesktopSdk::install();
    if (hasFrontEndSwitch(kShowAdsSwitch)) sdk->setPresenter(std::make_shared<DesktopAdOverlay>());
}

bool AppShell::launch() {
    GameNavigator::install();
    Tools::seedRandomFromClock();
    applyScreenFit();
    CreateTimeThread();
    engine::FileUtils::shared().addSearchPath("res");
    installDesktopSdk();
    // Last on purpose: the first scene is created only once navigator, screen fit, search path and
    // SDK are in place.
    engine::Director::shared().runWithScene(LayerLogo::createScene());
    return true;
}

void AppShell::timeThreadSecond() {
    // Only this thread writes onLineSecond, so reading then storing cannot lose a count.
    const int32_t left = uiData::onLineSecond.load();
    // Stops at zero: 5 becomes 4, 1 becomes 0, and 0 stays 0.
    uiData::onLineSecond.store(left < 2 ? 0 : left - 1);
    // The main thread resets this counter while the time thread runs, so the increment is one
    // atomic step; a separate load and store could undo the reset.
    uiData::timeBackGround.fetch_add(1);
}

void AppShell::TimeThread() {
    for (;;) {
        // The sleep lasts at least a second and the work comes on top, so the counters can lag
        // slightly behind real time.
        std::this_thread::sleep_for(std::chrono::microseconds(1'000'000));
        timeThreadSecond();
    }
}

void AppShell::CreateTimeThread() {
    static std::once_flag started;
    // The loop has no exit, so the thread is detached rather than joined and runs until the
    // process ends. It touches no AppShell member and may outlive any shell.
    std::call_once(started, [] { std::thread(&AppShell::TimeThread).detach(); });
}

void AppShell::didEnterBackground() {
    // The time thread counts in the foreground too; zeroing here makes the value mean seconds
    // since departure.
    uiData::timeBackGround = 0;
    uiData::IsEnterBackground = true;
    ADsControl::getInstance()->enterBackgroundSetFlag();
    if (engine::Scene* running = engine::Director::shared().runningScene()) {
        for (const auto& child : running->children()) {
            // Only direct children of the scene are looked at, so a LayerBase nested deeper is not
            // told from here.
            if (auto* screen = dynamic_cast<LayerBase*>(child.get())) screen->onEnterBackground();
        }
    }
    engine::Director::shared().stopFrameLoop();
    engine::AudioEngine::shared().pauseAll();
}

void AppShell::willEnterForeground() {
    // An absence counted as 40 does not qualify, 41 does, and the main screen must have been
    // entered.
    if (uiData::timeBackGround > kHomeAdAwaySeconds && LayerMainUI::isIntoMainUI) {
        uiData::timeBackGround = 0;
        // The remote switch is asked only if ADsControl agrees first.
        if (ADsControl::getInstance()->enterForegroundCanShowAd() &&
            TeskSDK::getRemoteConfigBoolean("homeads")) {
            if (TeskSDK::hasFull("passlevel")) {
                TeskSDK::closeBanner();
                showHomeFullAdPreAni();
            } else {
                TeskSDK::showPromoteAd("default");
            }
        }
    }
    // Outside the ad rule, so frames and sound resume on every return, with or without an ad.
    engine::Director::shared().startFrameLoop();
    engine::AudioEngine::shared().resumeAll();
}

void AppShell::showHomeFullAdPreAni() {
    TeskSDK::trackEvent("homeads", "default,default");
    engine::Scene* running = engine::Director::shared().runningScene();
    auto overlay = LayerAdLoading::create();
    if (running && overlay) {
        running->addChild(overlay.get(), LayerBase::kOverlayZOrder);
        // The callback holds a bare pointer to this shell, which must therefore still exist when
        // the overlay's animation ends.
        overlay->setEndAniCallFunc([this] { showHomeFullAdEnd(); });
    }
    TeskSDK::closeBanner();
}

void AppShell::showHomeFullAdEnd() {
    TeskSDK::closeBanner();
    TeskSDK::showBanner(4);
}
