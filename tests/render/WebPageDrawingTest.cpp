#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ZarvTest.h"
#include "render/Renderer.h"
#include "ui/Image.h"
#include "ui/ImageCache.h"
#include "ui/WebView.h"

namespace zarv::test {
namespace {

using ui::Rect;

// A web page drawn as the screen shows it: what the engine gives the container (clips, each
// corner's radius, background pictures placed and repeated) is what the pixels show.
class WebPageDrawingTest : public ZarvTest {};

TEST_F(WebPageDrawingTest, ClipsCornersAndBackgroundPicturesShowAsThePageGivesThem) {
    // A tile 20 points wide: its left half green, its right half black.
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool green = x < 10;
            rgba.insert(rgba.end(), {0, static_cast<uint8_t>(green ? 255 : 0), 0, 255});
        }
    auto cache = ui::ImageCache::shared();
    ASSERT_TRUE(cache->storeImageData("https://m.example.cn/tile.png", ui::Image::fromRGBA(20, 10, std::move(rgba), 1)->pngData()));
    auto web = std::make_shared<ui::WebView>(Rect{0, 0, 200, 300}, cache);
    web->loadHTMLString(
        "<body style='margin:0; background:#ffffff'>"
        // Overflow hidden, its top-right corner rounded: the red box inside is cut to it.
        "<div style='overflow:hidden; width:100px; height:40px; border-radius:0 20px 0 0'>"
        "<div style='height:120px; background:#ff0000'></div></div>"
        // Only the bottom-right corner rounded.
        "<div style='width:100px; height:40px; margin-top:10px; background:#0000ff; border-radius:0 0 20px 0'></div>"
        // The tile from 10 points in, repeated across only.
        "<div style='width:120px; height:20px; margin-top:10px; background:url(tile.png) repeat-x 10px 0'></div></body>",
        "https://m.example.cn/");
    runUntil([&] { return !web->isLoading(); });
    runUntilIdle();
    // The background picture is named only by the styles; the cache holds it, so it is placed at
    // its size before the page shows, and not laid out again.
    EXPECT_EQ(web->layoutCount(), 1);
    auto image = render::Renderer(1).renderView(*web, {200, 300});
    ASSERT_TRUE(image);
    using P = ui::Image::Pixel;
    const P white{255, 255, 255, 255}, red{255, 0, 0, 255}, blue{0, 0, 255, 255}, green{0, 255, 0, 255}, black{0, 0, 0, 255};
    const struct {
        const char* what;
        int x, y;
        P expected;
    } samples[] = {
        {"the clipped box", 50, 20, red},
        {"the clipped box's square corner", 2, 2, red},
        {"the clip's rounded corner", 97, 3, white},
        {"below the clip", 50, 45, white},
        {"the blue box's square corners", 98, 52, blue},
        {"", 2, 88, blue},
        {"its rounded corner", 98, 88, white},
        {"the tile before the first, its right half", 5, 105, black},
        {"the first tile", 15, 105, green},
        {"the next", 25, 105, black},
        {"", 35, 105, green},
        {"the last, cut at the box's edge", 115, 105, green},
        {"past the box", 125, 105, white},
        {"no repeat down", 15, 115, white},
    };
    for (const auto& s : samples) {
        SCOPED_TRACE(std::string(s.what) + " at " + std::to_string(s.x) + "," + std::to_string(s.y));
        EXPECT_EQ(image->pixel(s.x, s.y), s.expected);
    }
}

}  // namespace
}  // namespace zarv::test
