#pragma once
// Gives each test a clean director with a running scene, and cleans up after it.

#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"

namespace engine::testing {

class DirectorTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        Director::shared().reset();
        scene = Scene::create();
        Director::shared().runWithScene(scene);
    }
    void TearDown() override {
        scene = nullptr;
        Director::shared().reset();
    }
    void steps(int count) {
        for (int i = 0; i < count; ++i) Director::shared().step(kDt);
    }

    RefPtr<Scene> scene;
};

/// A node that counts its own destruction and records its life-cycle calls.
class ProbeNode : public Node {
public:
    explicit ProbeNode(int* destroyed = nullptr, std::string* log = nullptr)
        : destroyed_(destroyed), log_(log) {}
    ~ProbeNode() override {
        if (destroyed_) ++*destroyed_;
    }
    // Logged where the base call hands over to the children, so the log shows the order.
    void onEnter() override {
        if (log_) *log_ += "+" + name();
        Node::onEnter();
    }
    void onExit() override {
        Node::onExit();
        if (log_) *log_ += "-" + name();
    }

private:
    int* destroyed_;
    std::string* log_;
};

}  // namespace engine::testing
