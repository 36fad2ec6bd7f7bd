// The screen tour drawn by the OpenGL and OpenGL ES 2 backends (Mesa's rasteriser under a
// private Xvfb) against the same tour drawn by the software backend; what counts as agreeing
// (and why) is in FrameAgreement.cpp.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "tests/visual/FrameAgreement.h"
#include "tests/visual/Tour.h"
#include "tests/visual/XvfbDisplay.h"

namespace {

namespace fs = std::filesystem;

// Holds the pixels by value, so a stored picture outlasts the screen and the host it came from.
Frame grab(engine::HeadlessHost& host) {
    return {host.renderer().width(), host.renderer().height(), host.renderer().readPixels()};
}

// The software tour runs once for the suite, and each GL backend is then compared with its stored
// frames. What set-up leaves behind tells the test how far it got: a null display_ means Xvfb is
// not available and the test skips, an empty display name means it did not start, and an empty
// software_ means the reference tour did not finish. The last two are failures.
class BackendAgreementTest : public ::testing::TestWithParam<engine::RendererKind> {
protected:
    static void SetUpTestSuite() {
        if (!XvfbDisplay::available()) return;
        display_ = new XvfbDisplay();
        if (display_->name().empty()) return;
        ::setenv("DISPLAY", display_->name().c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "x11", 1);  // the suite runs with the dummy driver
        ::setenv("LP_NUM_THREADS", "2", 0);     // Mesa's rasteriser on a shared machine
        engine::setMinimumLogLevel(engine::LogLevel::Error);
        // No leaderboard server here: how soon a refused request comes back is a race, so no
        // request is sent and every run shows the same screens.
        engine::HttpClient::shared().shutdown();
        engine::FileUtils::shared().setContentRoot(SL_CONTENT_DIR);
        freshWritableFolder();
        software_ = new std::map<std::string, Frame>();
        const bool toured = runScreenTour(kScale, engine::RendererKind::Software,
                                          [](const std::string& name, engine::HeadlessHost& host) {
                                              (*software_)[name] = grab(host);
                                              return host.saveScreenshot(picture("software", name));
                                          });
        // Part of a tour is no reference: emptied, the map makes the test stop at its opening
        // checks instead of reporting each absent picture.
        if (!toured) software_->clear();
    }
    static void TearDownTestSuite() {
        // Set-up may have returned early and left these null, which delete accepts.
        delete software_;
        software_ = nullptr;
        delete display_;
        display_ = nullptr;
        std::error_code ignored;
        fs::remove_all(scratch(), ignored);
    }
    // Every tour starts without the records an earlier one saved (a high score, say).
    static void freshWritableFolder() {
        std::error_code ignored;
        // A folder that does not exist yet simply counts as nothing removed, so the first tour
        // takes the same path as later ones.
        fs::remove_all(scratch(), ignored);
        fs::create_directories(scratch());
        engine::FileUtils::shared().setWritablePath(scratch().string() + "/");
    }
    static fs::path scratch() { return fs::path(SL_TEST_OUTPUT_DIR) / "backend_writable"; }
    static std::string picture(const std::string& backend, const std::string& name) {
        const fs::path dir = fs::path(SL_TEST_OUTPUT_DIR) / "backends" / backend;
        fs::create_directories(dir);
        return (dir / (name + ".png")).string();
    }

    // Shared by both tours, because frames can only be compared at equal size. A quarter in each
    // direction leaves a sixteenth of the pixels to draw and compare.
    static constexpr float kScale = 0.25f;
    static inline XvfbDisplay* display_ = nullptr;
    static inline std::map<std::string, Frame>* software_ = nullptr;
};

// Runs once per GL backend and matches screens by name. Inside the callback the checks do not
// abort and the result is true even on a mismatch, so one differing screen does not keep the
// others from being reported.
TEST_P(BackendAgreementTest, ScreenTourMatchesTheSoftwareBackend) {
    if (!display_) GTEST_SKIP() << "Xvfb is not installed, so the GL backends have no display here";
    ASSERT_FALSE(display_->name().empty()) << "Xvfb did not start";
    ASSERT_TRUE(software_ && !software_->empty()) << "the software tour did not finish";
    const char* backend = engine::rendererKindName(GetParam());
    int compared = 0;
    freshWritableFolder();
    const bool toured =
        runScreenTour(kScale, GetParam(), [&](const std::string& name, engine::HeadlessHost& host) {
            // Proves that the requested renderer drew the frame; were it software after all, the
            // pictures would agree without testing anything.
            EXPECT_STREQ(host.renderer().backendName(), backend);
            const Frame frame = grab(host);
            const auto found = software_->find(name);
            if (found == software_->end()) {
                ADD_FAILURE() << name << ": no software picture";
                return true;
            }
            EXPECT_EQ(frame.width, found->second.width);
            EXPECT_EQ(frame.height, found->second.height);
            // The size checks above only record a failure, so this return is what keeps frames of
            // unequal size out of compareFrames, which walks both with the first one's dimensions.
            if (frame.width != found->second.width || frame.height != found->second.height) return true;
            ++compared;
            const FrameDifference d = compareFrames(frame, found->second);
            std::printf("%-10s %-32s differing blocks %.4f mean %.2f\n", backend, name.c_str(), d.farShare,
                        d.mean);
            // Written before the verdict and for agreeing screens too, so a failure can be looked
            // at beside the software picture of the same name.
            host.saveScreenshot(picture(backend, name));
            EXPECT_TRUE(d.agrees()) << name << " on " << backend << ": " << d.farShare * 100
                                    << "% of pixels in blocks that differ, mean difference " << d.mean
                                    << "; pictures under " << SL_TEST_OUTPUT_DIR << "/backends";
            return true;
        });
    EXPECT_TRUE(toured);
    // Catches screens that were never compared: with 20 software pictures and 19 compared, the
    // test fails even if those 19 agree.
    EXPECT_EQ(compared, static_cast<int>(software_->size()));
}

INSTANTIATE_TEST_SUITE_P(GlBackends, BackendAgreementTest,
                         ::testing::Values(engine::RendererKind::OpenGL, engine::RendererKind::OpenGLES2),
                         [](const ::testing::TestParamInfo<engine::RendererKind>& kind) {
                             // GoogleTest appends this to the test's name, so it has to be unique
                             // among the values and made of letters, digits and underscores.
                             return std::string(engine::rendererKindName(kind.param));
                         });

}  // namespace
