#pragma once
// A clean engine for screen tests: content from the repository, a headless frame, the
// 720 x 1280 design canvas, a writable directory of its own, and a running scene.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Scene.h"
#include "engine/headless/HeadlessHost.h"

/// Sets the engine up on construction and puts it back on destruction (director reset, the
/// writable directory removed). One at a time, on the main thread.
class HeadlessStage {
public:
    /// `frameScale` below 1 draws smaller frames, for tests that step many seconds; the GL
    /// renderers need a display.
    explicit HeadlessStage(engine::Size screen = {720, 1280}, float frameScale = 1,
                           engine::RendererKind renderer = engine::RendererKind::Software);
    ~HeadlessStage();
    HeadlessStage(const HeadlessStage&) = delete;
    HeadlessStage& operator=(const HeadlessStage&) = delete;

    engine::HeadlessHost& host() { return *host_; }
    /// The running scene made at set-up (screens under test are added to it).
    engine::Scene* scene() { return scene_.get(); }
    /// Steps whole seconds' worth of 1/60 s frames, rounded up.
    void stepSeconds(float seconds);
    /// The colour of the last drawn frame at a design point.
    engine::Color4B pixelAt(engine::Vec2 design);
    /// Folder for files a test writes (removed afterwards); also a content search path, so
    /// scene files and images written there load by their relative names.
    const std::filesystem::path& scratch() const { return scratch_; }
    void writeFile(const std::string& name, const std::string& text);
    /// A solid PNG image of the given size.
    void writeImage(const std::string& name, int width, int height,
                    engine::Color4B colour = {255, 255, 255, 255});

private:
    std::unique_ptr<engine::HeadlessHost> host_;
    engine::RefPtr<engine::Scene> scene_;
    std::filesystem::path scratch_;
};
