#pragma once
// The application object the engine drives: screen adaptation, the one-second time thread,
// the first scene, and what happens when the app leaves and returns (the home ad).

#include <cstdint>

#include "engine/core/Application.h"
#include "engine/core/Director.h"

/// How a phone screen of W × H pixels maps onto the 720 × 1280 design canvas.
struct ScreenFit {
    int designWidth = 720;
    int designHeight = 1280;
    engine::ResolutionPolicy policy = engine::ResolutionPolicy::ExactFit;
    bool needUpUI = false;     ///< tall screen: extra design height above 1280
    bool needRightUI = false;  ///< wide screen: extra design width beyond 720
    int32_t offX = 0;          ///< extra design width, whole points
    int32_t offY = 0;          ///< extra design height, whole points
    bool operator==(const ScreenFit&) const = default;
};

/// The game's application. Exactly one lives at a time (the start hook owns it); destroying
/// it shuts the sound engine down and drops its HTTP requests, leaving both usable for the
/// next one a host may start in the same process.
class AppShell : public engine::Application {
public:
    /// With `desktopSdk`, start-up puts the desktop stand-in SDK (with its on-screen ads)
    /// behind the SDK seam when no Java VM is present; tests leave it off to use their own.
    /// The front-end switch that puts the desktop stand-in's placeholder ads on screen.
    static constexpr const char* kShowAdsSwitch = "ads";

    explicit AppShell(bool desktopSdk = false);
    ~AppShell() override;

    /// The instance the start hook made, or null.
    static AppShell* instance();

    /// Design size, policy, flags and safe-area offsets for a screen of W × H pixels,
    /// chosen by r = H × 100 / W; offsets in single precision, truncated.
    static ScreenFit chooseScreenFit(int32_t width, int32_t height);

    /// Colour 8/8/8/8, depth 24, stencil 8, no multisampling.
    engine::SurfaceAttributes surfaceAttributes() const override;
    /// Screen adaptation, time thread, "res" search path, the loading screen. Always true.
    bool launch() override;
    /// Marks the departure, tells the running screens (the game saves itself), stops the
    /// frame loop and pauses all sound.
    void didEnterBackground() override;
    /// The home-ad rule, then the frame loop and the sound run again.
    void willEnterForeground() override;

    /// Body of the time thread: every second, `onLineSecond` counts down to 0 and
    /// `timeBackGround` counts up. Never returns.
    static void TimeThread();
    /// Starts the time thread, detached; only the first call in the process starts one.
    static void CreateTimeThread();
    /// One second of the time thread's work (what each loop turn does after its sleep).
    static void timeThreadSecond();

    /// Begins the home ad: tracks the event, puts the ad-loading overlay over the running
    /// scene and hides the banner.
    void showHomeFullAdPreAni();
    /// The home ad is over: the banner comes back.
    void showHomeFullAdEnd();

    /// Seconds away after which a return may show the home ad (strictly more).
    static constexpr int32_t kHomeAdAwaySeconds = 40;

private:
    void applyScreenFit();
    void installDesktopSdk();

    bool desktopSdk_;
};

/// The native start hook: logs a line under "main" and makes a new AppShell (with the
/// desktop stand-in SDK when no Java VM is present), destroying an earlier one.
void AppShellStartHook();
/// Destroys the AppShell the start hook made (the front end calls it before it closes).
void AppShellStopHook();
