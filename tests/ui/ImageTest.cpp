#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <optional>
#include <vector>

#include "MediaFixtures.h"
#include "ZarvTest.h"
#include "foundation/Bundle.h"
#include "foundation/Files.h"
#include "foundation/SerialQueue.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageCache.h"
#include "ui/ImageView.h"
#include "ui/RecordingPainter.h"

namespace {

using namespace ui;
using namespace std::chrono_literals;

class ImageTest : public zarv::test::ZarvTest {};

// A 4 × 2 picture: left half red, right half half-transparent blue.
ImagePtr twoColours() {
    auto image = std::make_shared<Image>(4, 2);
    image->fill(Color::red(), {0, 0, 2, 2});
    image->fill(Color::rgba(0, 0, 1, 0.5), {2, 0, 2, 2});
    return image;
}

TEST_F(ImageTest, EncodesAndDecodesPngAndJpeg) {
    auto image = twoColours();
    auto png = Image::decode(image->pngData());
    ASSERT_TRUE(png);
    EXPECT_EQ(png->rgba(), image->rgba());

    auto big = Image::solid(Color::rgba(0.2, 0.6, 0.4), {64, 64});
    std::string high = big->jpegData(0.9), low = big->jpegData(0.1);
    auto jpeg = Image::decode(high);
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->pixelWidth(), 64);
    auto p = jpeg->pixel(10, 10);
    EXPECT_NEAR(p.g, 153, 4);
    EXPECT_EQ(p.a, 255);
    EXPECT_LT(low.size(), high.size());

    std::string error;
    EXPECT_EQ(Image::decode("not a picture", 1, &error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Image::decode(""), nullptr);
    // A header that claims a huge picture (32767 × 32767, no pixel data) is refused before decoding.
    EXPECT_EQ(Image::decode(std::string("GIF89a\xFF\x7F\xFF\x7F\0\0\0", 13), 1, &error), nullptr);
    EXPECT_EQ(error, "picture too large");
}

// Only JPEG, PNG and GIF are read: a 16-bit binary PGM with less data than its size needs, which
// the earlier decoder read past the end of, is refused; so is a PNG cut short.
TEST_F(ImageTest, RefusesOtherFormatsAndCutPicturesWithAReason) {
    const std::string pgm = "P5\n64 64\n65535\n" + std::string(58, '\x7F');
    const std::string png = twoColours()->pngData();
    auto cache = std::make_shared<ImageCache>(tempDir() / "cache");
    for (const auto& bytes : {pgm, png.substr(0, png.size() - 20)}) {
        std::string error;
        EXPECT_EQ(Image::decode(bytes, 1, &error), nullptr) << bytes.size();
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(cache->storeImageData("http://a/p", bytes)) << bytes.size();
        EXPECT_FALSE(std::filesystem::exists(cache->pathForURL("http://a/p")));
    }
    EXPECT_TRUE(cache->storeImageData("http://a/p", png));
    EXPECT_TRUE(std::filesystem::exists(cache->pathForURL("http://a/p")));
}

TEST_F(ImageTest, CropsScalesRoundsAndDraws) {
    auto image = twoColours();
    auto right = image->cropped({2, 0, 5, 2});  // clamped to the picture
    EXPECT_EQ(right->pixelWidth(), 2);
    EXPECT_EQ(right->pixel(0, 0), (Image::Pixel{0, 0, 255, 128}));
    // Beside the picture: the rows are in range but no column is.
    for (Rect beside : {Rect(4, 0, 3, 2), Rect(-3, 0, 2, 2), Rect(0, 2, 4, 1)}) {
        auto none = image->cropped(beside);
        EXPECT_TRUE(none->empty());
    }

    // Points and scale: a 2x picture of 2 × 1 points.
    auto scaledCopy = Image(4, 2, 2);
    EXPECT_EQ(scaledCopy.size(), (Size{2, 1}));
    auto half = image->cropped({0, 0, 2, 2})->scaledTo({1, 1});
    EXPECT_EQ(half->pixelWidth(), 1);
    EXPECT_EQ(half->pixel(0, 0), (Image::Pixel{255, 0, 0, 255}));
    auto doubled = image->scaledTo({8, 4});
    EXPECT_EQ(doubled->pixelWidth(), 8);
    EXPECT_EQ(doubled->pixel(0, 0), (Image::Pixel{255, 0, 0, 255}));

    auto square = Image::solid(Color::white(), {20, 20});
    auto round = square->withRoundedCorners(10);
    EXPECT_EQ(round->pixel(0, 0).a, 0);
    EXPECT_EQ(round->pixel(10, 10).a, 255);
    EXPECT_GT(round->pixel(10, 0).a, 240);  // the edge, antialiased

    auto canvas = Image::solid(Color::white(), {30, 30});
    canvas->draw(*Image::solid(Color::black(), {5, 5}), {15, 15, 10, 10});
    EXPECT_EQ(canvas->pixel(20, 20), (Image::Pixel{0, 0, 0, 255}));
    EXPECT_EQ(canvas->pixel(5, 5), (Image::Pixel{255, 255, 255, 255}));
    EXPECT_EQ(canvas->tinted(Color::red())->pixel(0, 0), (Image::Pixel{255, 0, 0, 255}));
}

TEST_F(ImageTest, StretchablePicturesKeepTheirCornersAtTheirSize) {
    // A 225 × 96 point bubble with caps top 30, left 10, bottom 10, right 15, drawn into a wider,
    // a narrower and a rectangle narrower than its two side caps.
    auto bubble = std::make_shared<Image>(450, 192, 2.0)->resizableImage({30, 10, 10, 15});
    struct Case {
        Rect target;
        double left, right;  // the side caps' widths where they are drawn
        size_t parts;        // nothing is left between caps that fill the width
    } cases[] = {{{0, 0, 300, 120}, 10, 15, 9}, {{5, 5, 180, 96}, 10, 15, 9}, {{0, 0, 20, 50}, 8, 12, 6}};
    for (auto& c : cases) {
        RecordingPainter painter;
        auto view = std::make_shared<ImageView>(c.target);
        view->setImage(bubble);
        view->paint(painter);
        const Rect b{0, 0, c.target.width(), c.target.height()};
        const auto parts = painter.callsStartingWith("imagePart");
        EXPECT_EQ(parts.size(), c.parts) << c.target.width();
        auto has = [&](Rect source, Rect target) {
            const std::string call = "imagePart  " + RecordingPainter::describe(source) + " -> " + RecordingPainter::describe(target);
            return std::find(parts.begin(), parts.end(), call) != parts.end();
        };
        // The four corners.
        EXPECT_TRUE(has({0, 0, 10, 30}, {0, 0, c.left, 30})) << c.target.width();
        EXPECT_TRUE(has({210, 0, 15, 30}, {b.width() - c.right, 0, c.right, 30})) << c.target.width();
        EXPECT_TRUE(has({0, 86, 10, 10}, {0, b.height() - 10, c.left, 10})) << c.target.width();
        EXPECT_TRUE(has({210, 86, 15, 10}, {b.width() - c.right, b.height() - 10, c.right, 10})) << c.target.width();
        // The middle takes the rest.
        if (c.parts == 9) {
            EXPECT_TRUE(has({10, 30, 200, 56}, {c.left, 30, b.width() - c.left - c.right, b.height() - 40})) << c.target.width();
        }
    }
    // Without caps, or in a mode that does not fill, the picture is drawn whole.
    for (auto [picture, mode] : {std::pair{std::make_shared<Image>(450, 192, 2.0), ContentMode::ScaleToFill},
                                 std::pair{bubble, ContentMode::ScaleAspectFit}}) {
        RecordingPainter painter;
        auto view = std::make_shared<ImageView>(Rect{0, 0, 300, 120});
        view->setImage(picture);
        view->setContentMode(mode);
        view->paint(painter);
        EXPECT_TRUE(painter.callsStartingWith("imagePart").empty());
        EXPECT_EQ(painter.callsStartingWith("image ").size(), 1u);
    }
}

TEST_F(ImageTest, UprightPicturesAndCropsOfEveryOrientationMoveWholePixels) {
    using zarv::test::near;
    const Image::Pixel red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};
    for (int exif = 0; exif <= 8; ++exif) {
        SCOPED_TRACE(exif);
        auto stored = Image::decode(zarv::test::jpegPhoto(80, 48, exif), 2);
        ASSERT_TRUE(stored);
        auto up = stored->upright();
        EXPECT_EQ(up->orientation(), ImageOrientation::Up);
        EXPECT_EQ(up->pixelWidth(), 80);
        EXPECT_EQ(up->pixelHeight(), 48);
        EXPECT_EQ(up->scale(), 2);
        EXPECT_TRUE(near(up->pixel(10, 10), red));
        EXPECT_TRUE(near(up->pixel(70, 38), white));

        // The right half of the shown picture, below its middle: x 39.6 and 24.4 round to 40 and 24.
        auto part = stored->uprightCropped({39.6, 24.4, 40.2, 30});
        ASSERT_EQ(part->pixelWidth(), 40);
        ASSERT_EQ(part->pixelHeight(), 24);  // clipped at the bottom
        EXPECT_EQ(part->scale(), 1);
        for (int y = 0; y < 24; y += 5)
            for (int x = 0; x < 40; x += 7) ASSERT_EQ(part->pixel(x, y), up->pixel(40 + x, 24 + y)) << x << "," << y;
        EXPECT_TRUE(near(stored->uprightCropped({0, 0, 40, 24})->pixel(20, 12), red));
        EXPECT_TRUE(near(stored->uprightCropped({40, 0, 40, 24})->pixel(20, 12), green));
        EXPECT_TRUE(near(stored->uprightCropped({0, 24, 40, 24})->pixel(20, 12), blue));
        EXPECT_TRUE(stored->uprightCropped({80, 0, 10, 10})->empty());
        EXPECT_TRUE(stored->uprightCropped({-20, -20, 10, 10})->empty());
    }
    // A new orientation shows the same pixels turned.
    auto turned = Image::decode(zarv::test::jpegPhoto(80, 48, 0))->withOrientation(ImageOrientation::Right, 1);
    EXPECT_EQ(turned->size(), (Size{48, 80}));
    EXPECT_TRUE(near(turned->upright()->pixel(40, 10), red));  // the top left went to the top right
}

// A picture changed in place while its pixels are held elsewhere (a renderer's worker reading
// them, a copy of the picture) takes pixels of its own with a new id: the holders keep the old
// pixels and their id, and the change shows only in the picture changed.
TEST_F(ImageTest, APictureChangedInPlaceTakesPixelsOfItsOwnAndTheirHoldersKeepTheOld) {
    const Image::Pixel red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    struct Change {
        const char* what;
        std::function<void(Image&)> change;
        Image::Pixel at00;  // the changed picture's pixel (0, 0) after it
    };
    const std::vector<Change> changes = {
        {"a pixel set", [&](Image& i) { i.setPixel(0, 0, blue); }, blue},
        {"painted over", [](Image& i) { i.fill(Color::rgba(0, 0, 1, 1), {0, 0, 1, 1}); }, blue},
        {"another picture drawn on it", [](Image& i) { i.draw(*Image::solid(Color::rgba(0, 0, 1, 1), {4, 2}), {0, 0, 4, 2}); }, blue},
        {"refilled with a frame", [&](Image& i) {
             std::vector<uint8_t> frame = Image::solid(Color::rgba(0, 0, 1, 1), {4, 2})->rgba();
             ASSERT_TRUE(i.swapRGBA(frame));
             EXPECT_EQ(frame, Image::solid(Color::red(), {4, 2})->rgba()) << "the old pixels come back";
         }, blue},
        {"its pixels taken", [](Image& i) { EXPECT_EQ(i.takeRGBA().size(), 32u); }, {}},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        auto image = Image::solid(Color::red(), {4, 2});
        const uint64_t before = image->contentId();
        auto copy = image->copy();
        EXPECT_EQ(copy->contentId(), before) << "a copy shows the same pixels";
        const PixelBuffer held = image->pixels();
        c.change(*image);
        EXPECT_EQ(image->pixel(0, 0), c.at00);
        EXPECT_NE(image->contentId(), before);
        EXPECT_EQ(held.id(), before);
        EXPECT_EQ(held.rgba(), Image::solid(Color::red(), {4, 2})->rgba());
        EXPECT_EQ(copy->pixel(0, 0), red);
        EXPECT_EQ(copy->contentId(), before);
    }
    // Pixels nobody else holds, whose id nobody asked for, are changed where they are.
    auto made = std::make_shared<Image>(4, 2);
    const uint8_t* where = made->rgba().data();
    made->fill(Color::red(), {0, 0, 4, 2});
    EXPECT_EQ(made->rgba().data(), where);
}

TEST_F(ImageTest, NamedPicturesComeFromTheResourcesWithTheirScale) {
    auto dir = tempDir() / "res";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(fnd::Files::writeFileAtomically(dir / "icon@2x.png", Image::solid(Color::red(), {10, 10}, 2)->pngData()));
    ASSERT_TRUE(fnd::Files::writeFileAtomically(dir / "photo.jpg", Image::solid(Color::red(), {3, 3})->jpegData(0.8)));
    fnd::Bundle::setResourcePath(dir);
    auto icon = Image::named("icon");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->scale(), 2);
    EXPECT_EQ(icon->size(), (Size{10, 10}));
    EXPECT_EQ(icon->name(), "icon");
    EXPECT_EQ(Image::named("icon"), icon);
    EXPECT_TRUE(Image::named("photo"));
    EXPECT_TRUE(Image::named("photo.jpg"));
    EXPECT_EQ(Image::named("missing"), nullptr);
    EXPECT_EQ(Image::named("../res/icon"), nullptr);
    EXPECT_EQ(Image::named(""), nullptr);

    // Another folder's picture of the same name is its own, asked for before or after.
    auto other = tempDir() / "other";
    std::filesystem::create_directories(other);
    ASSERT_TRUE(fnd::Files::writeFileAtomically(other / "icon.png", Image::solid(Color::black(), {4, 4})->pngData()));
    fnd::Bundle::setResourcePath(other);
    auto otherIcon = Image::named("icon");
    ASSERT_TRUE(otherIcon);
    EXPECT_EQ(otherIcon->scale(), 1);
    EXPECT_EQ(otherIcon->size(), (Size{4, 4}));
    fnd::Bundle::setResourcePath(dir);
    EXPECT_EQ(Image::named("icon"), icon);
    fnd::Bundle::setResourcePath({});
}

// An icon stays once read; a splash-sized picture (4 MB of pixels) only while something holds it.
TEST_F(ImageTest, LargeNamedPicturesStayOnlyWhileHeld) {
    auto dir = tempDir() / "res";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(fnd::Files::writeFileAtomically(dir / "icon@2x.png", Image::solid(Color::red(), {20, 20}, 2)->pngData()));
    ASSERT_TRUE(fnd::Files::writeFileAtomically(dir / "splash@2x.png", Image::solid(Color::red(), {375, 667}, 2)->pngData()));
    fnd::Bundle::setResourcePath(dir);
    std::weak_ptr<Image> icon = Image::named("icon");
    EXPECT_FALSE(icon.expired());
    EXPECT_EQ(Image::named("icon"), icon.lock());

    auto splash = Image::named("splash");
    ASSERT_TRUE(splash);
    EXPECT_EQ(Image::named("splash"), splash);
    std::weak_ptr<Image> dropped = splash;
    splash.reset();
    EXPECT_TRUE(dropped.expired());
    auto again = Image::named("splash");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->size(), (Size{375, 667}));
    fnd::Bundle::setResourcePath({});
}

class ImageCacheTest : public zarv::test::ZarvTest {
protected:
    void SetUp() override {
        ZarvTest::SetUp();
        // A loader serving test bytes by address, counting its calls.
        ImageCache::setLoader([this](const std::string& url, ImageCache::LoaderCompletion done, ImageCache::Progress) {
            ++loads;
            auto it = served.find(url);
            if (it == served.end()) done(std::nullopt, "404");
            else done(it->second, "");
        });
    }
    void TearDown() override {
        ImageCache::setLoader(nullptr);
        ZarvTest::TearDown();
    }
    std::map<std::string, std::string> served;
    int loads = 0;
};

TEST_F(ImageCacheTest, LoadsOnceKeepsOnDiskAndServesFromDiskAfterARestart) {
    auto dir = tempDir() / "Caches" / "ImageCache";
    std::string url = "http://img.example/../../etc/passwd?x=1";
    served[url] = Image::solid(Color::red(), {4, 4})->pngData();

    auto cache = std::make_shared<ImageCache>(dir);
    std::vector<ImagePtr> got;
    cache->loadImage(url, [&](ImagePtr image, const std::string&) { got.push_back(image); });
    cache->loadImage(url, [&](ImagePtr image, const std::string&) { got.push_back(image); });
    EXPECT_TRUE(got.empty());  // never synchronously
    runUntilComputed();
    ASSERT_EQ(got.size(), 2u);
    ASSERT_TRUE(got[0]);
    EXPECT_EQ(got[0], got[1]);
    EXPECT_EQ(loads, 1);
    // The file is named by the hash only.
    auto file = cache->pathForURL(url);
    EXPECT_EQ(file.parent_path(), dir);
    EXPECT_EQ(file.filename().string().size(), 40u);
    EXPECT_TRUE(std::filesystem::exists(file));

    // A new cache on the same folder (the next launch) finds it on disk.
    cache = std::make_shared<ImageCache>(dir);
    served.clear();
    ImagePtr again;
    cache->loadImage(url, [&](ImagePtr image, const std::string&) { again = image; });
    runUntilComputed();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->pixel(0, 0), (Image::Pixel{255, 0, 0, 255}));
    EXPECT_EQ(loads, 1);

    // A damaged cache file is dropped and the picture fetched again.
    ASSERT_TRUE(fnd::Files::writeFileAtomically(file, "garbage"));
    cache->clearMemory();
    std::string error;
    cache->loadImage(url, [&](ImagePtr image, const std::string& e) { error = e; });
    runUntilComputed();
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(error, "404");
    EXPECT_FALSE(std::filesystem::exists(file));
}

// Pictures of 2048 × 2048 (16 MB of pixels each): the memory keeps the newest that fit in its
// 64 MB; an older one comes back from the disk.
TEST_F(ImageCacheTest, TheMemoryKeepsTheNewestPicturesUpToItsLimit) {
    auto cache = std::make_shared<ImageCache>(tempDir() / "cache");
    const std::string png = Image::solid(Color::red(), {2048, 2048})->pngData();
    std::vector<std::string> urls;
    for (int i = 0; i < 6; ++i) {
        urls.push_back("http://a/" + std::to_string(i) + ".png");
        ASSERT_TRUE(cache->storeImageData(urls.back(), png));
    }
    for (int i = 0; i < 6; ++i) EXPECT_EQ(cache->imageFromMemory(urls[i]) != nullptr, i >= 2) << i;
    auto again = cache->cachedImage(urls[0]);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->pixelWidth(), 2048);
    EXPECT_FALSE(cache->imageFromMemory(urls[2]));
}

TEST_F(ImageCacheTest, FileLoaderAndErrors) {
    ImageCache::setLoader(nullptr);  // the file loader
    auto path = tempDir() / "pic 1.png";
    ASSERT_TRUE(fnd::Files::writeFileAtomically(path, Image::solid(Color::black(), {2, 2})->pngData()));
    auto cache = std::make_shared<ImageCache>(tempDir() / "cache");
    ImagePtr image;
    std::string error;
    cache->loadImage("file://" + tempDir().string() + "/pic%201.png", [&](ImagePtr i, const std::string& e) {
        image = i;
        error = e;
    });
    runUntilComputed();
    ASSERT_TRUE(image) << error;

    cache->loadImage("http://elsewhere/x.png", [&](ImagePtr i, const std::string& e) { image = i, error = e; });
    runUntilComputed();
    EXPECT_FALSE(image);
    EXPECT_EQ(error, "unsupported address");

    ASSERT_TRUE(fnd::Files::writeFileAtomically(tempDir() / "text.png", "hello"));
    cache->loadImage("file://" + (tempDir() / "text.png").string(), [&](ImagePtr i, const std::string& e) { image = i, error = e; });
    runUntilComputed();
    EXPECT_FALSE(image);
    EXPECT_EQ(error, "not a picture");
    EXPECT_EQ(cache->diskSize(), Image::solid(Color::black(), {2, 2})->pngData().size());
}

TEST_F(ImageCacheTest, ImageViewsAndButtonsShowPlaceholdersThenTheLatestAddress) {
    ImageCache::setShared(std::make_shared<ImageCache>(tempDir() / "shared"));
    served["http://a/1.png"] = Image::solid(Color::red(), {3, 3})->pngData();
    served["http://a/2.png"] = Image::solid(Color::black(), {5, 5})->pngData();
    auto placeholder = Image::solid(Color::gray(), {1, 1});
    auto view = std::make_shared<ImageView>(Rect{0, 0, 50, 50});
    std::vector<std::string> done;
    view->setImageWithURL("http://a/1.png", placeholder, [&](ImagePtr, const std::string&, const std::string& url) { done.push_back(url); });
    EXPECT_EQ(view->image(), placeholder);
    // A cell reused for another address before the first arrives.
    view->setImageWithURL("http://a/2.png", placeholder);
    EXPECT_TRUE(view->isAwaitingURLImage());
    runUntilComputed();
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->pixelWidth(), 5);
    EXPECT_FALSE(view->isAwaitingURLImage());
    EXPECT_EQ(done, (std::vector<std::string>{"http://a/1.png"}));
    // An address that brings no picture leaves the placeholder, awaited still; a picture set
    // afterwards (the page's own fallback) or no address at all awaits nothing.
    view->setImageWithURL("http://a/none.png", placeholder);
    runUntilComputed();
    EXPECT_EQ(view->image(), placeholder);
    EXPECT_TRUE(view->isAwaitingURLImage());
    view->setImage(placeholder);
    EXPECT_FALSE(view->isAwaitingURLImage());
    view->setImageWithURL("", placeholder);
    runUntilComputed();
    EXPECT_FALSE(view->isAwaitingURLImage());
    // A picture the cache holds shows at once.
    view->setImageWithURL("http://a/2.png", placeholder);
    EXPECT_FALSE(view->isAwaitingURLImage());

    served["http://a/3.png"] = Image::solid(Color::red(), {3, 3})->pngData();
    auto button = std::make_shared<Button>(Rect{0, 0, 40, 40});
    button->setImageWithURL("http://a/3.png", Normal, placeholder);
    EXPECT_EQ(button->currentImage(), placeholder);
    runUntilComputed();
    EXPECT_EQ(button->currentImage()->pixelWidth(), 3);

    // A view that went away before the answer is fine.
    auto gone = std::make_shared<ImageView>();
    gone->setImageWithURL("http://a/missing.png");
    gone.reset();
    runUntilComputed();
    ImageCache::setShared(nullptr);
}

// A loader that keeps every fetch open until the test answers it.
class HeldLoads {
public:
    HeldLoads() {
        ImageCache::setLoader([this](const std::string& url, ImageCache::LoaderCompletion done, ImageCache::Progress progress) {
            started.push_back(url);
            held[url] = {std::move(done), std::move(progress)};
        });
    }
    ~HeldLoads() { ImageCache::setLoader(nullptr); }
    void answer(const std::string& url, const std::string& bytes) {
        auto entry = std::move(held.at(url));
        held.erase(url);
        entry.first(bytes, "");
    }
    std::vector<std::string> started;
    std::map<std::string, std::pair<ImageCache::LoaderCompletion, ImageCache::Progress>> held;
};

TEST_F(ImageCacheTest, FetchesBeyondTheLimitWaitTheMostUrgentFirst) {
    HeldLoads loads;
    auto cache = std::make_shared<ImageCache>(tempDir() / "cache");
    const std::string png = Image::solid(Color::red(), {2, 2})->pngData();
    std::vector<std::string> done;
    auto load = [&](const std::string& url, ImageCache::Priority p) {
        cache->loadImage(url, [&done, url](ImagePtr image, const std::string&) { done.push_back(image ? url : "!" + url); }, {}, p);
    };
    for (size_t i = 0; i < ImageCache::kMaxConcurrentLoads; ++i) load("http://a/busy" + std::to_string(i), ImageCache::Priority::Low);
    load("http://a/low1", ImageCache::Priority::Low);
    load("http://a/default", ImageCache::Priority::Default);
    load("http://a/high", ImageCache::Priority::High);
    load("http://a/low2", ImageCache::Priority::Low);
    load("http://a/low2", ImageCache::Priority::High);  // asked again, now urgent: it moves up
    load("http://a/busy0", ImageCache::Priority::High);  // already under way: no second fetch
    EXPECT_EQ(loads.started.size(), ImageCache::kMaxConcurrentLoads);
    EXPECT_EQ(cache->loadsWaiting(), 4u);

    const std::vector<std::string> expected = {"http://a/high", "http://a/low2", "http://a/default", "http://a/low1"};
    for (size_t i = 0; i < expected.size(); ++i) {
        loads.answer("http://a/busy" + std::to_string(i), png);
        runUntilComputed();
        ASSERT_EQ(loads.started.size(), ImageCache::kMaxConcurrentLoads + i + 1);
        EXPECT_EQ(loads.started.back(), expected[i]) << i;
    }
    EXPECT_EQ(cache->loadsWaiting(), 0u);
    // A failed fetch frees its place as well; every request is answered once.
    loads.held.at("http://a/high").first(std::nullopt, "404");
    loads.held.erase("http://a/high");
    for (const auto& url : std::vector<std::string>(loads.started.begin(), loads.started.end()))
        if (loads.held.count(url)) loads.answer(url, png);
    runUntilComputed();
    EXPECT_EQ(cache->loadsInFlight(), 0u);
    EXPECT_EQ(done.size(), ImageCache::kMaxConcurrentLoads + 6);  // two addresses were asked for twice
    EXPECT_EQ(std::count(done.begin(), done.end(), "!http://a/high"), 1);
}

TEST_F(ImageCacheTest, ProgressFollowsTheLoadersReportsUntilTheCompletion) {
    HeldLoads loads;
    ImageCache::setShared(std::make_shared<ImageCache>(tempDir() / "shared"));
    const std::string url = "http://a/big.png";
    const std::string png = Image::solid(Color::red(), {4, 4})->pngData();
    auto view = std::make_shared<ImageView>(Rect{0, 0, 50, 50});
    std::vector<std::pair<int64_t, int64_t>> reports;
    bool completed = false;
    view->setImageWithURL(
        url, nullptr, [&](ImagePtr, const std::string&, const std::string&) { completed = true; },
        [&](int64_t received, int64_t expected) {
            EXPECT_FALSE(completed);
            reports.emplace_back(received, expected);
        });
    runUntilComputed();
    ASSERT_TRUE(loads.held.count(url));
    loads.held.at(url).second(10, 40);
    loads.held.at(url).second(30, 40);
    EXPECT_EQ(reports.size(), 1u);  // reports reach the view on the loop
    runUntilComputed();
    loads.answer(url, png);
    runUntilComputed();
    const auto n = static_cast<int64_t>(png.size());
    EXPECT_EQ(reports, (std::vector<std::pair<int64_t, int64_t>>{{0, ImageCache::kUnknownSize}, {10, 40}, {30, 40}, {n, n}}));
    EXPECT_TRUE(completed);
    ImageCache::setShared(nullptr);
}

// A view filled again with an address whose picture is in memory (a reused cell, a rebuilt
// carousel) shows the picture at once; one only on disk shows the placeholder until the load.
TEST_F(ImageCacheTest, APictureInMemoryShowsAtOnceWhenAViewIsFilledAgain) {
    ImageCache::setShared(std::make_shared<ImageCache>(tempDir() / "shared"));
    const std::string url = "http://a/1.png";
    served[url] = Image::solid(Color::red(), {3, 3})->pngData();
    auto placeholder = Image::solid(Color::gray(), {1, 1});
    auto first = std::make_shared<ImageView>(Rect{0, 0, 50, 50});
    first->setImageWithURL(url, placeholder);
    runUntilComputed();
    ASSERT_EQ(first->image()->pixelWidth(), 3);

    auto again = std::make_shared<ImageView>(Rect{0, 0, 50, 50});
    int completions = 0;
    again->setImageWithURL(url, placeholder, [&](ImagePtr, const std::string&, const std::string&) { ++completions; });
    EXPECT_EQ(again->image(), first->image());
    EXPECT_EQ(completions, 0);  // the completion still comes later
    auto button = std::make_shared<Button>(Rect{0, 0, 40, 40});
    button->setImageWithURL(url, Normal, placeholder);
    button->setBackgroundImageWithURL(url, Normal, placeholder);
    EXPECT_EQ(button->currentImage(), first->image());
    EXPECT_EQ(button->currentBackgroundImage(), first->image());
    runUntilComputed();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(loads, 1);

    ImageCache::shared()->clearMemory();
    again->setImageWithURL(url, placeholder);
    EXPECT_EQ(again->image(), placeholder);
    runUntilComputed();
    EXPECT_EQ(again->image()->pixelWidth(), 3);
    EXPECT_EQ(loads, 1);  // from disk
    ImageCache::setShared(nullptr);
}

// A PNG of a few bytes whose header claims width × height: a 1 × 1 picture's IHDR rewritten, its
// checksum made again.
std::string pngClaiming(uint32_t width, uint32_t height) {
    std::string png = Image::solid(Color::red(), {1, 1})->pngData();
    auto put = [&png](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) png[at + i] = static_cast<char>(value >> (24 - 8 * i));
    };
    put(16, width);  // after the signature, the chunk's length and its type
    put(20, height);
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 12; i < 29; ++i) {  // the type and the 13 bytes of data
        crc ^= static_cast<uint8_t>(png[i]);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    put(29, ~crc);
    return png;
}

// A few bytes of PNG claiming 8000 × 8000 (256 MB of pixels, which the decoder alone would take)
// are refused on the header's word: nothing is decoded, nor kept in memory or on disk. 4096 × 4096
// passes the header (this one then has no pixels behind it).
TEST_F(ImageCacheTest, APictureBombIsRefusedBeforeItsPixels) {
    auto cache = std::make_shared<ImageCache>(tempDir() / "cache");
    struct Case {
        uint32_t width, height;
        std::string error;
    };
    for (const auto& [width, height, expected] :
         {Case{8000, 8000, "picture too large"}, Case{4097, 4096, "picture too large"}, Case{4096, 4096, "not a picture"}}) {
        const std::string url = "http://a/" + std::to_string(width) + "x" + std::to_string(height) + ".png";
        served[url] = pngClaiming(width, height);
        std::optional<std::string> error;
        ImagePtr image;
        cache->loadImage(url, [&](ImagePtr i, const std::string& e) { image = i, error = e; });
        runUntilComputed();
        EXPECT_EQ(error, expected) << url;
        EXPECT_FALSE(image);
        EXPECT_FALSE(cache->imageFromMemory(url));
        EXPECT_FALSE(cache->diskImageData(url)) << url;
        EXPECT_FALSE(cache->storeImageData(url, served[url])) << url;
    }
    EXPECT_EQ(cache->diskSize(), 0u);
}

// A picture longer than the app ever shows is kept at kMaxPictureSide on its longest side, its
// aspect and a camera JPEG's orientation kept; one at the limit is kept as it came. The disk keeps
// the bytes as they came, and a picture read back from there is reduced again.
TEST_F(ImageCacheTest, APictureLongerThanTheAppShowsIsKeptReduced) {
    auto cache = std::make_shared<ImageCache>(tempDir() / "cache");
    struct Case {
        std::string url, bytes;
        Size shown;
    };
    const Case cases[] = {
        {"http://a/wide.png", Image::solid(Color::red(), {3000, 1500})->pngData(), {2048, 1024}},
        // Stored 2400 × 600, shown turned upright.
        {"http://a/tall.jpg", zarv::test::jpegPhoto(600, 2400, 6), {512, 2048}},
        {"http://a/edge.png", Image::solid(Color::red(), {2048, 100})->pngData(), {2048, 100}},
    };
    static_assert(ImageCache::kMaxPictureSide == 2048);
    for (const auto& c : cases) {
        served[c.url] = c.bytes;
        ImagePtr image;
        cache->loadImage(c.url, [&](ImagePtr i, const std::string&) { image = i; });
        runUntilComputed();
        ASSERT_TRUE(image) << c.url;
        EXPECT_EQ(image->size(), c.shown) << c.url;
        auto upright = image->upright();
        EXPECT_TRUE(zarv::test::near(upright->pixel(5, 5), {255, 0, 0, 255})) << c.url;
        EXPECT_EQ(cache->diskImageData(c.url), c.bytes);
        cache->clearMemory();
        auto again = cache->cachedImage(c.url);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->size(), c.shown) << c.url;
    }
    // The quadrants of the turned photo stay where they are shown.
    auto tall = cache->cachedImage("http://a/tall.jpg")->upright();
    EXPECT_TRUE(zarv::test::near(tall->pixel(tall->pixelWidth() - 5, 5), {0, 255, 0, 255}));
    EXPECT_TRUE(zarv::test::near(tall->pixel(5, tall->pixelHeight() - 5), {0, 0, 255, 255}));
}

// Disk reads and decodes run on the cache's worker: while it is held, a load whose bytes have
// arrived, or sit on disk, stays unanswered however long the main loop runs; freed, it is answered.
TEST_F(ImageCacheTest, PicturesAreDecodedOffTheMainThread) {
    HeldLoads fetches;
    auto cache = std::make_shared<ImageCache>(tempDir() / "cache");
    const std::string url = "http://a/1.png";
    ImagePtr image;
    auto load = [&] { cache->loadImage(url, [&](ImagePtr i, const std::string&) { image = i; }); };
    auto holdWorker = [] {
        auto release = std::make_shared<std::promise<void>>();
        ImageCache::worker().async([held = release->get_future().share()] { held.wait(); });
        return release;
    };

    load();
    runUntilComputed();
    ASSERT_EQ(fetches.started, std::vector<std::string>{url});
    auto release = holdWorker();
    fetches.answer(url, Image::solid(Color::red(), {8, 8})->pngData());
    runUntilIdle();
    EXPECT_FALSE(image);
    release->set_value();
    runUntilComputed();
    EXPECT_TRUE(image);

    cache->clearMemory();
    image = nullptr;
    release = holdWorker();
    load();
    runUntilIdle();
    EXPECT_FALSE(image);
    release->set_value();
    runUntilComputed();
    EXPECT_TRUE(image);
    EXPECT_EQ(fetches.started.size(), 1u);  // from disk
}

TEST_F(ImageTest, FrameAnimationFollowsTheClock) {
    std::vector<ImagePtr> frames;
    for (int i = 0; i < 4; ++i) frames.push_back(Image::solid(Color::white(i / 4.0), {2, 2}));
    auto view = std::make_shared<ImageView>(Rect{0, 0, 10, 10});
    view->setAnimationImages(frames);
    view->setAnimationDuration(1.0);
    view->setAnimationRepeatCount(2);
    EXPECT_EQ(view->currentAnimationFrame(), -1);
    view->startAnimating();
    EXPECT_TRUE(view->isAnimating());
    EXPECT_EQ(view->currentAnimationFrame(), 0);
    advance(250ms);
    EXPECT_EQ(view->currentAnimationFrame(), 1);
    EXPECT_EQ(view->displayedImage(), frames[1]);
    advance(1s);
    EXPECT_EQ(view->currentAnimationFrame(), 1);  // second round
    advance(500ms);
    EXPECT_EQ(view->currentAnimationFrame(), 3);
    advance(250ms);  // two rounds done
    EXPECT_FALSE(view->isAnimating());
    view->setImage(frames[0]);
    EXPECT_EQ(view->displayedImage(), frames[0]);
}

}  // namespace
