// Agreement between two pictures, on a small panel of rows like the leaderboard's: how the
// backends' filtering differs must pass, faults must not.
#include "tests/visual/FrameAgreement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

struct Rgb {
    std::uint8_t r, g, b;
};

constexpr int kSize = 48;
constexpr Rgb kBackground{30, 25, 80};
constexpr Rgb kRowColour{75, 66, 138};
constexpr Rgb kHighlight{200, 190, 240};
constexpr int kRows = 4;
constexpr int kRowHeight = 8;
constexpr int kRowPitch = 11;

void fill(Frame& f, int x0, int y0, int w, int h, Rgb c) {
    for (int y = std::max(0, y0); y < std::min(f.height, y0 + h); ++y)
        for (int x = std::max(0, x0); x < std::min(f.width, x0 + w); ++x) {
            std::uint8_t* p = &f.rgba[(static_cast<std::size_t>(y) * f.width + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = 255;
        }
}

Rgb halfway(Rgb a, Rgb b) {
    return {static_cast<std::uint8_t>((a.r + b.r) / 2), static_cast<std::uint8_t>((a.g + b.g) / 2),
            static_cast<std::uint8_t>((a.b + b.b) / 2)};
}

struct Panel {
    int dy = 0;                     // the whole panel moved down by this
    int missingRow = -1;            // this row not drawn
    int recolouredRow = -1;         // this row drawn in another colour
    bool halvedHighlights = false;  // the highlight lines blended half into the row
    int brighter = 0;               // added to every channel
};

// Rows with a highlight line one pixel high along their top, on a background.
Frame draw(const Panel& p) {
    Frame f{kSize, kSize, std::vector<std::uint8_t>(static_cast<std::size_t>(kSize) * kSize * 4)};
    fill(f, 0, 0, kSize, kSize, kBackground);
    for (int i = 0; i < kRows; ++i) {
        if (i == p.missingRow) continue;
        const int top = 3 + i * kRowPitch + p.dy;
        fill(f, 4, top, kSize - 8, kRowHeight, i == p.recolouredRow ? Rgb{138, 66, 75} : kRowColour);
        fill(f, 5, top, kSize - 10, 1, p.halvedHighlights ? halfway(kHighlight, kRowColour) : kHighlight);
    }
    for (std::uint8_t& v : f.rgba) v = static_cast<std::uint8_t>(std::min(255, v + p.brighter));
    return f;
}

struct Case {
    const char* name;
    Panel other;
    bool agrees;
};

TEST(FrameAgreement, FilteringDifferencesPassAndFaultsDoNot) {
    const Case cases[] = {
        {"the same picture", {}, true},
        // Nearest sampling shows a line half a pixel thin whole, bilinear blends it half away:
        // every highlight pixel is far from anything in the other picture.
        {"highlights halved by filtering", {.halvedHighlights = true}, true},
        {"rounded one step brighter", {.brighter = 1}, true},
        // Edges may round a pixel either way, but not everything at once: the mean catches it.
        {"moved by a pixel", {.dy = 1}, false},
        {"a row not drawn", {.missingRow = 2}, false},
        {"a row in another colour", {.recolouredRow = 1}, false},
        {"moved by three pixels", {.dy = 3}, false},
    };
    const Frame reference = draw({});
    for (const Case& c : cases) {
        const FrameDifference d = compareFrames(reference, draw(c.other));
        EXPECT_EQ(d.agrees(), c.agrees) << c.name << ": share " << d.farShare << ", mean " << d.mean;
        // The same verdict either way round.
        EXPECT_EQ(compareFrames(draw(c.other), reference).agrees(), c.agrees) << c.name << ", turned round";
    }
}

}  // namespace
