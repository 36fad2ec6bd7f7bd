/*
 * Gives a test its own engine state and the means to drive and inspect it. The director, file
 * paths, caches and log sink are shared by the whole process, so SetUp resets them and TearDown
 * clears them again for the next test. In between, a test writes content files, adds nodes to the
 * scene, steps frames and reads pixels or the collected errors. A subclass that overrides SetUp
 * has to call this one first, since the file writers need the temporary folder.
 */
#pragma once
// A clean director, a headless frame and a temporary content folder per test, with the
// engine's error log lines collected.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/headless/HeadlessHost.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/SceneLoader.h"

namespace engine::testing {

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::shared().reset();
        // The sink captures this fixture, so TearDown must put the old one back before the object
        // goes away. The text arrives as a view and is copied into the list.
        previousSink_ = setLogSink([this](LogLevel level, std::string_view, std::string_view text) {
            if (level == LogLevel::Error) errors.emplace_back(text);
        });
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/engine_ui_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        FileUtils& files = FileUtils::shared();
        files.setContentRoot(root_);
        files.clearSearchPaths();
        files.addSearchPath(SL_CONTENT_DIR);  // the shipped font
        // Tests reuse names such as img/btn.png in different folders; a cached copy would hide the
        // new file.
        SceneLoader::clearCache();
        TextureCache::shared().clear();
        host = HeadlessHost::create({.screen = {720, 1280}, .frameScale = 0.25f});
        ASSERT_TRUE(host);
        scene = Scene::create();
        Director::shared().runWithScene(scene);
    }

    void TearDown() override {
        scene = nullptr;
        Director::shared().reset();
        host.reset();
        SceneLoader::clearCache();
        TextureCache::shared().clear();
        FileUtils::shared().clearSearchPaths();
        FileUtils::shared().setContentRoot(".");
        setLogSink(previousSink_);
        std::filesystem::remove_all(root_);
    }

    void writeFile(const std::string& name, const std::string& text) {
        const std::filesystem::path path = std::filesystem::path(root_) / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    /// A solid image of the given size, saved as PNG.
    void writeImage(const std::string& name, int width, int height, Color4B color = {255, 255, 255, 255}) {
        const std::filesystem::path path = std::filesystem::path(root_) / name;
        std::filesystem::create_directories(path.parent_path());
        std::unique_ptr<Renderer> canvas = Renderer::create(width, height);
        ASSERT_TRUE(canvas);
        // Clearing to the colour makes the whole picture; nothing else is drawn.
        canvas->beginFrame(color);
        ASSERT_TRUE(canvas->savePng(path.string()));
    }

    void steps(int count) { host->step(count); }

    /// The colour drawn at a design point in the last frame (the frame is a quarter size).
    Color4B drawnAt(Vec2 design) {
        const std::vector<std::uint8_t> rgba = host->renderer().readPixels();
        const int width = host->renderer().width();
        const int height = host->renderer().height();
        const int x = std::clamp(static_cast<int>(design.x * width / 720), 0, width - 1);
        // Design y points up and pixel rows run down, hence the flip: (360, 640) in the 180 × 320
        // frame is column 90, row 160. Design y 0 would give row 320, which the clamp brings back
        // to 319.
        const int y = std::clamp(static_cast<int>((1280 - design.y) * height / 1280), 0, height - 1);
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    const std::string& contentRoot() const { return root_; }

    std::unique_ptr<HeadlessHost> host;
    RefPtr<Scene> scene;
    std::vector<std::string> errors;

private:
    std::string root_;
    LogSink previousSink_;
};

/// Wraps a root node (and a timeline) in a scene-file header.
inline std::string sceneText(const std::string& root, const std::string& timeline = "") {
    // Both arguments are JSON text pasted in as they stand; an empty timeline leaves that member
    // out.
    std::string text = R"({"format": "shardline-scene", "version": 1, "root": )" + root;
    if (!timeline.empty()) text += R"(, "timeline": )" + timeline;
    return text + "}";
}

}  // namespace engine::testing
