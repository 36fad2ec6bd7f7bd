/*
 * Checks nine-slice stretching by sampling single pixels of the result. A generated picture gives
 * corners, edges and middle one flat colour each, so a wrong colour at a sampled point shows which
 * region was misplaced. The second test covers SlicedImage, which hands out its own image until
 * insets are set and then keeps returning the same stretched texture while the requested size
 * stays the same.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/NineSlice.h"

namespace engine {
namespace {

constexpr Color4B kCorner{255, 0, 0, 255};
constexpr Color4B kEdge{0, 255, 0, 255};
// Half transparent, so the comparison also fails if the stretch loses or alters alpha.
constexpr Color4B kMiddle{0, 0, 255, 128};

// 6 × 6: 2-pixel corners, edges between them, a 2 × 2 middle.
RefPtr<Texture> panelImage() {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            const bool borderX = x < 2 || x >= 4;
            const bool borderY = y < 2 || y >= 4;
            const Color4B c = borderX && borderY ? kCorner : (borderX || borderY ? kEdge : kMiddle);
            rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
        }
    }
    return Texture::fromPixels(6, 6, rgba.data());
}

TEST(NineSlice, CornersKeepTheirSizeWhileEdgesAndMiddleStretch) {
    const RefPtr<Texture> image = panelImage();
    ASSERT_TRUE(image);
    const RefPtr<Texture> wide = stretchNineSlice(*image, {2, 2, 2, 2}, {20, 10});
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->pixelWidth(), 20);
    EXPECT_EQ(wide->pixelHeight(), 10);
    struct Case {
        int x, y;
        Color4B expected;
    };
    // With 2-pixel borders in a 20 × 10 result the middle covers x 2 to 17 and y 2 to 7. The
    // samples sit right at those limits: (1, 1) is still corner, (2, 2) already middle.
    const Case cases[] = {
        {0, 0, kCorner}, {1, 1, kCorner},  {19, 0, kCorner}, {18, 9, kCorner}, {0, 9, kCorner},
        {2, 0, kEdge},   {17, 1, kEdge},   {0, 2, kEdge},    {19, 7, kEdge},   {10, 9, kEdge},
        {2, 2, kMiddle}, {10, 5, kMiddle}, {17, 7, kMiddle},
    };
    for (const Case& c : cases) EXPECT_EQ(wide->pixelAt(c.x, c.y), c.expected) << c.x << "," << c.y;

    // Smaller than its borders: the borders shrink in proportion and nothing is read outside.
    const RefPtr<Texture> tiny = stretchNineSlice(*image, {2, 2, 2, 2}, {3, 3});
    ASSERT_TRUE(tiny);
    EXPECT_EQ(tiny->pixelAt(0, 0), kCorner);
    EXPECT_EQ(tiny->pixelAt(2, 2), kCorner);

    EXPECT_FALSE(stretchNineSlice(*image, {2, 2, 2, 2}, {0, 10}));
    // An oversized width is clamped to kMaxSlicedPixels and still gives a texture, while the zero
    // width above gives none.
    const RefPtr<Texture> huge = stretchNineSlice(*image, {2, 2, 2, 2}, {1e6f, 8});
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->pixelWidth(), kMaxSlicedPixels);
}

TEST(NineSlice, SlicedImageRemakesOnlyWhenTheSizeChanges) {
    SlicedImage sliced;
    sliced.setImage(panelImage());
    EXPECT_EQ(sliced.textureFor({40, 40}), sliced.image().get());  // no insets: drawn as is
    sliced.setInsets({2, 2, 2, 2});
    const Texture* first = sliced.textureFor({40, 40});
    EXPECT_NE(first, sliced.image().get());
    EXPECT_EQ(sliced.textureFor({40, 40}), first);
    EXPECT_EQ(sliced.textureFor({50, 40})->pixelWidth(), 50);
}

}  // namespace
}  // namespace engine
