/*
 * Checks that pictures and web pages load over HTTP once RemoteLoading is installed. Pictures go
 * through the shared image cache, either directly with load() or by way of an image view. Web
 * pages go through a WebView, which is read for its title, texts and address. Request counts on
 * the demo server tell a real fetch from a cached one.
 */
#include <gmock/gmock.h>

#include <string>
#include <nlohmann/json.hpp>

#include "Core/RemoteLoading.h"
#include "AppTest.h"
#include "foundation/Files.h"
#include "ui/ImageCache.h"
#include "ui/ImageView.h"
#include "ui/WebView.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using demo::Reply;

class RemoteLoadingTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        RemoteLoading::install();
    }
    // Loads the address through the shared cache; the picture or the error.
    std::pair<ui::ImagePtr, std::string> load(const std::string& url) {
        // The callback writes to these locals by reference, so load() runs the loop for the answer
        // before it returns.
        bool done = false;
        std::pair<ui::ImagePtr, std::string> result;
        ui::ImageCache::shared()->loadImage(url, [&](ui::ImagePtr image, const std::string& error) {
            result = {image, error};
            done = true;
        });
        runUntil([&] { return done; });
        return result;
    }
};

TEST_F(RemoteLoadingTest, PicturesAtWebAddressesComeFromTheServerOnceAndFilesStillLoad) {
    const std::string png = ui::Image::solid(ui::Color::red(), {30, 20})->pngData();
    server.reply("pic/a.png", Reply::raw(png, "image/png"));
    // The type claims a picture but the body is HTML, so the load has to fail on the bytes
    // themselves.
    server.reply("pic/page.png", Reply::raw("<html></html>", "image/png"));
    server.reply("pic/gone.png", Reply::httpError(404));
    auto [image, error] = load(server.urlFor("pic/a.png"));
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->pixelWidth(), 30);
    // The second ask is the cache's.
    EXPECT_TRUE(load(server.urlFor("pic/a.png")).first);
    EXPECT_EQ(server.requestCount("pic/a.png"), 1u);

    for (const char* path : {"pic/page.png", "pic/gone.png"}) {
        auto [none, why] = load(server.urlFor(path));
        EXPECT_FALSE(none) << path;
        EXPECT_FALSE(why.empty()) << path;
        // One request each: a failed load is not quietly tried again.
        EXPECT_EQ(server.requestCount(path), 1u) << path;
    }
    // Addresses of the disk are read as before; other schemes are no pictures.
    const auto file = tempDir() / "b.png";
    ASSERT_TRUE(fnd::Files::writeFileAtomically(file, png));
    EXPECT_TRUE(load("file://" + file.string()).first);
    EXPECT_FALSE(load("ftp://127.0.0.1/a.png").first);

    // An image view shows what the server sent.
    auto view = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 30, 20});
    view->setImageWithURL(server.urlFor("pic/goods/g1.png"));
    // The picture arrives after setImageWithURL has returned, so the loop must run until the view
    // has it.
    runUntil([&] { return view->image() != nullptr; });
    EXPECT_EQ(server.requestCount("pic/goods/g1.png"), 1u);
}

TEST_F(RemoteLoadingTest, WebPagesLoadOverHttpWithTheirTitleAndText) {
    server.reply("web/broken.html", Reply::httpError(500));
    auto view = std::make_shared<ui::WebView>(ui::Rect{0, 0, 375, 600}, ui::ImageCache::shared());
    view->loadRequest(server.urlFor("web/winter.html"));
    EXPECT_TRUE(view->isLoading());
    runUntil([&] { return !view->isLoading(); });
    EXPECT_EQ(view->pageTitle(), "冬日好物清单");
    const std::vector<std::string> texts = view->pageTexts();
    // Fatal, because the next check steps six entries into the list. Only the first six are
    // compared, so the page may hold more.
    ASSERT_GE(texts.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 6),
              (std::vector<std::string>{"Zarv 极尽世间好物，引领品质生活", "冬日好物清单", "这个冬天值得入手的12件好物，编辑部一件件试过才推荐给你。",
                                        "分享", "手冲咖啡壶套装 细口壶+滤杯+分享壶", "细口壶控水稳，新手也能冲出一杯干净的咖啡。"}));
    // The page's stylesheet came from the server with it.
    EXPECT_EQ(server.requestCount("web/zarv.css"), 1u);
    // A failed page leaves the shown one.
    view->loadRequest(server.urlFor("web/broken.html"));
    runUntil([&] { return !view->isLoading(); });
    // After the 500 answer the view still names the earlier page, and the count below proves the
    // broken one was really asked for.
    EXPECT_EQ(view->currentURL(), server.urlFor("web/winter.html"));
    EXPECT_EQ(server.requestCount("web/broken.html"), 1u);
}

}  // namespace
}  // namespace zarv::test
