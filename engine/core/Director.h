#pragma once
// The one director: running scene, screen and design resolution, and the frame step.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/ActionManager.h"
#include "engine/core/Geometry.h"
#include "engine/core/InputDispatcher.h"
#include "engine/core/Ref.h"
#include "engine/core/Scheduler.h"

namespace engine {

class Node;
class Scene;
class Renderer;

/// How the design canvas is fitted to the screen.
enum class ResolutionPolicy {
    /// The design is stretched to the screen (x and y scaled separately).
    ExactFit,
    /// The whole design width is shown; the visible height follows the screen.
    FixedWidth,
    /// The whole design height is shown; the visible width follows the screen.
    FixedHeight,
};

/// Counters the director keeps while frame statistics are on.
struct FrameStats {
    std::uint64_t frames = 0;  ///< frames stepped since statistics were switched on
    float lastDelta = 0;       ///< dt of the last step, seconds
    float averageFps = 0;      ///< smoothed frames per second
};

/// Drives the program: one frame is `step(dt)`, which runs the frame hooks, the scheduler,
/// the actions, then draws the running scene. Main thread only. Scene changes take effect
/// at the start of the next step.
class Director {
public:
    static Director& shared();

    /// Shows the first scene at once (entering it); later calls act like replaceScene.
    void runWithScene(RefPtr<Scene> scene);
    /// The scene becomes the running one at the start of the next step; the old scene
    /// exits, is cleaned up and released then.
    void replaceScene(RefPtr<Scene> scene);
    Scene* runningScene() const { return running_.get(); }

    /// The screen in pixels; set by the backend.
    void setFrameSize(Size pixels);
    Size frameSize() const { return frameSize_; }
    void setDesignResolution(float width, float height, ResolutionPolicy policy);
    Size designResolution() const { return design_; }
    ResolutionPolicy resolutionPolicy() const { return policy_; }
    /// The part of the design canvas the screen shows, in design points. Before a design
    /// resolution is set this is the frame size.
    Size visibleSize() const;
    /// Where the visible area starts in design points; every policy shows it from (0, 0).
    Vec2 visibleOrigin() const { return {}; }
    /// Screen pixels per design point along x and y (1, 1 before a design resolution is set).
    Vec2 designScale() const;
    /// Converts a screen pixel (origin top-left, y down) into a design point.
    Vec2 pixelToDesign(Vec2 pixel) const;
    /// Maps design space into screen pixels (origin top-left, y down).
    Transform designToPixelTransform() const;

    /// Wanted time between frames; the backend paces its loop by it. Default 1/60 s.
    void setFrameInterval(float seconds);
    float frameInterval() const { return frameInterval_; }
    /// Frame statistics: counted while on, and shown by the statistics node (which the
    /// backends install) drawn above the running scene.
    void setStatsDisplayed(bool on);
    bool isStatsDisplayed() const { return statsDisplayed_; }
    const FrameStats& frameStats() const { return stats_; }
    /// The node that shows the statistics; its `update(dt)` runs each step while they are on.
    void setStatsNode(RefPtr<Node> node);
    Node* statsNode() const { return statsNode_.get(); }

    /// Stops the frame loop: steps do nothing until it is started again.
    void stopFrameLoop() { loopRunning_ = false; }
    void startFrameLoop() { loopRunning_ = true; }
    bool isFrameLoopRunning() const { return loopRunning_; }

    /// Asks the front end to close the program after the current frame (a platform's own quit,
    /// such as the desktop SDK's quit dialog). Front ends without a way to close ignore it.
    void requestQuit() { quitRequested_ = true; }
    bool isQuitRequested() const { return quitRequested_; }

    /// One frame of `dt` seconds: pending scene change, frame hooks, scheduler, actions, draw.
    void step(float dt);
    /// Draws the running scene into the renderer (when one is attached) without stepping.
    void drawScene();

    /// Registers a callback run at the start of every step (before the scheduler) and
    /// returns its id. Lets other subsystems (network completions, platform queues) run on
    /// the main thread without the engine knowing them.
    int addFrameHook(std::function<void(float dt)> hook);
    void removeFrameHook(int id);

    Scheduler& scheduler() { return scheduler_; }
    ActionManager& actionManager() { return actionManager_; }
    /// Touch, key and text-input delivery; backends feed it in design points.
    InputDispatcher& input() { return input_; }

    /// The drawing target, owned by the backend; null draws nothing.
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* renderer() const { return renderer_; }

    /// Drops the scenes, hooks, timers and actions and restores the defaults (tests, shutdown).
    void reset();

private:
    Director();
    ~Director();
    void applyPendingScene();

    struct Hook {
        int id;
        std::function<void(float)> callback;
    };

    Scheduler scheduler_;
    ActionManager actionManager_;
    InputDispatcher input_;
    RefPtr<Scene> running_;
    RefPtr<Scene> pending_;
    RefPtr<Node> statsNode_;
    std::vector<Hook> hooks_;
    int nextHookId_ = 1;
    bool runningHooks_ = false;
    Renderer* renderer_ = nullptr;
    Size frameSize_{720, 1280};
    Size design_;
    ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
    float frameInterval_ = 1.0f / 60.0f;
    bool statsDisplayed_ = false;
    bool loopRunning_ = true;
    bool quitRequested_ = false;
    FrameStats stats_;
};

}  // namespace engine
