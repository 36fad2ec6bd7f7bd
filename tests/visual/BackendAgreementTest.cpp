// The screen tour drawn by the OpenGL and OpenGL ES 2 backends (Mesa's rasteriser under a
// private Xvfb) against the same tour drawn by the software backend. The backends filter
// scaled images differently (nearest pixel in software, bilinear on the GPU) and round edges
// of rotated shapes their own way, so single pixels may differ a lot; a screen agrees when
// almost every pixel is close and the average difference is small.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "tests/visual/Tour.h"
#include "tests/visual/XvfbDisplay.h"

namespace {

namespace fs = std::filesystem;

// A pixel is close when some pixel of the other picture at most one pixel away differs by
// no more than this (of 255) in any channel: filtering shifts thin lines by a pixel.
constexpr int kPixelTolerance = 40;
// A screen agrees when at most this share of its pixels (either way round) is not close ...
constexpr double kMostPixelsShare = 0.03;
// ... and its channels differ by at most this on average, pixel for pixel.
constexpr double kMeanTolerance = 6.0;

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

struct Difference {
    double farShare = 0;  // share of pixels that are not close (the larger of both ways)
    double mean = 0;      // mean absolute channel difference
};

int channelDistance(const std::uint8_t* a, const std::uint8_t* b) {
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

// Pixels of `a` with nothing close in `b` around them.
std::size_t farPixels(const Frame& a, const Frame& b) {
    std::size_t far = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const std::uint8_t* p = &a.rgba[(static_cast<std::size_t>(y) * a.width + x) * 4];
            bool close = false;
            for (int ny = std::max(0, y - 1); !close && ny <= std::min(a.height - 1, y + 1); ++ny)
                for (int nx = std::max(0, x - 1); !close && nx <= std::min(a.width - 1, x + 1); ++nx)
                    close = channelDistance(p, &b.rgba[(static_cast<std::size_t>(ny) * b.width + nx) * 4]) <=
                            kPixelTolerance;
            if (!close) ++far;
        }
    }
    return far;
}

Difference compare(const Frame& a, const Frame& b) {
    const std::size_t pixels = static_cast<std::size_t>(a.width) * a.height;
    double sum = 0;
    for (std::size_t i = 0; i < pixels; ++i)
        for (int c = 0; c < 3; ++c) sum += std::abs(a.rgba[i * 4 + c] - b.rgba[i * 4 + c]);
    const std::size_t far = std::max(farPixels(a, b), farPixels(b, a));
    return {static_cast<double>(far) / static_cast<double>(pixels), sum / static_cast<double>(pixels * 3)};
}

Frame grab(engine::HeadlessHost& host) {
    return {host.renderer().width(), host.renderer().height(), host.renderer().readPixels()};
}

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
        if (!toured) software_->clear();
    }
    static void TearDownTestSuite() {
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

    static constexpr float kScale = 0.25f;
    static inline XvfbDisplay* display_ = nullptr;
    static inline std::map<std::string, Frame>* software_ = nullptr;
};

TEST_P(BackendAgreementTest, ScreenTourMatchesTheSoftwareBackend) {
    if (!display_) GTEST_SKIP() << "Xvfb is not installed, so the GL backends have no display here";
    ASSERT_FALSE(display_->name().empty()) << "Xvfb did not start";
    ASSERT_TRUE(software_ && !software_->empty()) << "the software tour did not finish";
    const char* backend = engine::rendererKindName(GetParam());
    int compared = 0;
    freshWritableFolder();
    const bool toured = runScreenTour(kScale, GetParam(), [&](const std::string& name, engine::HeadlessHost& host) {
        EXPECT_STREQ(host.renderer().backendName(), backend);
        const Frame frame = grab(host);
        const auto found = software_->find(name);
        if (found == software_->end()) {
            ADD_FAILURE() << name << ": no software picture";
            return true;
        }
        EXPECT_EQ(frame.width, found->second.width);
        EXPECT_EQ(frame.height, found->second.height);
        if (frame.width != found->second.width || frame.height != found->second.height) return true;
        ++compared;
        const Difference d = compare(frame, found->second);
        const bool agrees = d.farShare <= kMostPixelsShare && d.mean <= kMeanTolerance;
        std::printf("%-10s %-32s not close %.4f mean %.2f\n", backend, name.c_str(), d.farShare, d.mean);
        host.saveScreenshot(picture(backend, name));
        EXPECT_TRUE(agrees) << name << " on " << backend << ": " << d.farShare * 100 << "% of pixels have nothing within "
                            << kPixelTolerance << " around them, mean difference " << d.mean << "; pictures under "
                            << SL_TEST_OUTPUT_DIR << "/backends";
        return true;
    });
    EXPECT_TRUE(toured);
    EXPECT_EQ(compared, static_cast<int>(software_->size()));
}

INSTANTIATE_TEST_SUITE_P(GlBackends, BackendAgreementTest,
                         ::testing::Values(engine::RendererKind::OpenGL, engine::RendererKind::OpenGLES2),
                         [](const ::testing::TestParamInfo<engine::RendererKind>& kind) { return std::string(engine::rendererKindName(kind.param)); });

}  // namespace
