/*
 * Checks the picker that lists the photo library's videos three to a row, trims the one chosen and
 * hands the resulting file to its opener. Tests save clips into the library before opening the
 * page, because the page reads the library as it opens and again when an album is chosen. An
 * overlay shows the length hint, an error or a running trim and takes the touches meanwhile, so
 * tests let the hint go before they act on the page. The fixture gathers the trimmed files in
 * chosen and counts calls of the cancel block in cancels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Core/AppEnvironment.h"
#include "Publish/VideoSelectCell.h"
#include "Publish/VideoSelectViewController.h"
#include "VideoTestSupport.h"
#include "Widgets/QAVTableView.h"
#include "media/VideoFile.h"
#include "ui/ProgressHUD.h"

namespace zarv::test {
namespace {

namespace fs = std::filesystem;
using ui::ProgressHUD;

class VideoSelectViewControllerTest : public VideoTest {
protected:
    std::shared_ptr<VideoSelectViewController> openPicker(bool withCancel = true) {
        auto page = std::make_shared<VideoSelectViewController>();
        // Without a cancel block the page gets a null one, which its close button has to cope
        // with.
        page->setVideoSelectViewControllerSuccess([this](const fs::path& url) { chosen.push_back(url); },
                                                  withCancel ? VideoSelectViewController::CancelBlock([this] { ++cancels; }) : nullptr);
        nav = showInNavigation(page, true);
        runUntilIdle();
        return page;
    }
    // Lets the length hint go: it covers the page while it shows.
    void settle() {
        advance(std::chrono::seconds(2));
        runUntilIdle();
    }
    // The grid of thumbnails, three to a row, and the album list above it.
    static std::shared_ptr<QAVTableView> gridOf(VideoSelectViewController& page) {
        return findById<QAVTableView>(page.view(), "page.list");
    }
    static std::shared_ptr<ui::TableView> albumList(VideoSelectViewController& page) {
        return findById<ui::TableView>(page.view(), "album.list");
    }
    static std::shared_ptr<VideoSelectCell> row(VideoSelectViewController& page, int64_t r) {
        auto grid = gridOf(page);
        grid->layoutIfNeeded();
        return std::dynamic_pointer_cast<VideoSelectCell>(grid->cellForRow(ui::IndexPath::forRow(r, 0)));
    }
    // The overlay over the page: its text, "" when none shows.
    static std::string hud(VideoSelectViewController& page) {
        const auto texts = shownHUDTexts(page.view());
        return texts.empty() ? std::string() : texts.front();
    }
    // The overlay's text is what tells a running trim from the hint or an error.
    static bool trimming(VideoSelectViewController& page) { return hud(page) == "视频处理中"; }
    // The album's name over the grid opens the album list.
    static bool openAlbums(VideoSelectViewController& page, const std::string& album) { return tapText(page.view(), album); }
    // Tiny frames at two per second keep even a clip of 125 s quick to write, and the counter
    // gives each clip its own file name.
    fs::path smallClip(double seconds = 1) {
        return clip("v" + std::to_string(++clips) + ".mov", {.width = 64, .height = 36, .seconds = seconds, .framesPerSecond = 2, .tone = false});
    }
    void TearDown() override {
        nav.reset();
        VideoTest::TearDown();
    }

    std::shared_ptr<ui::NavigationController> nav;
    std::vector<fs::path> chosen;
    int cancels = 0;
    int clips = 0;
};

TEST_F(VideoSelectViewControllerTest, SevenVideosFillThreeRowsOfThreeWithTheirLengthsAndTheLengthHintGoesAfterTwoSeconds) {
    const auto file = smallClip();
    // Six saved here and the tall one below make seven videos: rows of 3, 3 and 1.
    for (int i = 0; i < 6; ++i) saveVideo(file);
    // The newest, shown first: stored turned, its thumbnail upright.
    saveVideo(clip("tall.mov", {.width = 64, .height = 36, .rotation = 90, .tone = false, .quadrants = true}));
    auto page = openPicker();
    EXPECT_TRUE(isShown(page->view(), "相机胶卷"));
    EXPECT_EQ(gridOf(*page)->frame(), (ui::Rect{0, 65, 375, 602}));
    EXPECT_EQ(hud(*page), "视频时长上限为120秒,过长部分会被裁剪");
    ASSERT_EQ(gridOf(*page)->numberOfRows(0), 3);
    const double W = gridOf(*page)->bounds().width();
    EXPECT_EQ(VideoSelectCell::videoSelectCellHeight(W), 125);

    const double s = VideoSelectCell::thumbnailSide(W);
    // Two gaps of 2 points leave 375 - 4 = 371 for three thumbnails, about 123.67 each.
    EXPECT_FLOAT_EQ(s, 371.0f / 3);
    auto first = row(*page, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->videoView(0)->frame(), (ui::Rect{0, 0, s, s}));
    EXPECT_EQ(first->videoView(1)->frame().x(), s + 2);
    // The third starts at 2 * (s + 2), which is the same as 375 - s: it ends flush with the right
    // edge.
    EXPECT_EQ(first->videoView(2)->frame().x(), 375 - s);
    EXPECT_EQ(first->videoLab(0)->frame(), (ui::Rect{0, s - 15, s, 15}));
    EXPECT_EQ(first->videoLab(0)->text(), "1.00");
    // The thumbnails are the videos' first frames.
    auto thumb = first->videoView(0)->image();
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->pixelWidth() < thumb->pixelHeight(), true);
    // The upright shape alone would not tell which way the picture was turned, so one point near
    // the top and one near the bottom are checked as well.
    EXPECT_TRUE(near(thumb->pixel(2, 2), kRed));
    EXPECT_TRUE(near(thumb->pixel(thumb->pixelWidth() / 2, thumb->pixelHeight() - 3), kGreen));
    ASSERT_TRUE(first->videoView(1)->image());
    EXPECT_TRUE(near(first->videoView(1)->image()->pixel(4, 4), kBlue));
    EXPECT_FALSE(first->videoLab(2)->isHidden());

    auto last = row(*page, 2);
    ASSERT_TRUE(last);
    // The seventh video stands alone in the third row; the two other places must hold no entry and
    // show no length.
    EXPECT_TRUE(last->albumDic(0));
    EXPECT_FALSE(last->albumDic(1));
    EXPECT_FALSE(last->albumDic(2));
    EXPECT_FALSE(last->videoLab(0)->isHidden());
    EXPECT_TRUE(last->videoLab(1)->isHidden());
    EXPECT_TRUE(last->videoLab(2)->isHidden());
    EXPECT_EQ(last->videoView(2)->image(), nullptr);
    // While the hint shows it takes the touches; then an empty place takes no action.
    advance(std::chrono::seconds(2));
    tap(last->videoView(2));
    EXPECT_FALSE(trimming(*page));

    advance(std::chrono::seconds(2));
    EXPECT_EQ(hud(*page), "");
}

TEST_F(VideoSelectViewControllerTest, AChosenVideoIsTrimmedToAtMostTwoMinutesOnceAndHandedToTheOpener) {
    const auto shortAsset = saveVideo(smallClip(8));
    const auto longAsset = saveVideo(smallClip(125.5));
    auto page = openPicker();
    // Newest first: the long one, then the short one.
    auto cells = row(*page, 0);
    ASSERT_TRUE(cells);
    EXPECT_EQ(cells->videoLab(0)->text(), "125.50");
    EXPECT_EQ(cells->videoLab(1)->text(), "8.00");
    settle();

    // Results are held: a second trim, had the tap started one, would be the first to finish.
    std::vector<std::function<void()>> held;
    VideoUtils::setDeliveryHook(AppEnvironment::current(), [&](const std::string&, std::function<void()> deliver) { held.push_back(std::move(deliver)); });
    tap(cells->videoView(0));
    EXPECT_TRUE(trimming(*page));
    // The overlay takes the touches; a tap that reached a thumbnail all the same is ignored.
    tap(cells->videoView(1));
    // This call goes past the overlay, straight to the page's handler, while the first trim is
    // still unfinished.
    page->videoTapped(cells->albumDic(1)->url);
    runUntil([&] { return !held.empty(); }, std::chrono::seconds(60));
    // The hook refers to the local held, so it is removed before that goes, and the later trim
    // then delivers its result by itself.
    VideoUtils::setDeliveryHook(AppEnvironment::current(), nullptr);
    held.front()();
    runUntilIdle();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(hud(*page), "");
    auto info = media::VideoFile::read(chosen[0]);
    ASSERT_TRUE(info);
    // The source is 64 by 36, so equal sides show that the picture was made square.
    EXPECT_EQ(info->width, info->height);
    // At two frames a second a cut can miss by one frame, 0.5 s, which the tolerance of 0.6
    // allows.
    EXPECT_NEAR(info->duration, 120, 0.6);
    EXPECT_EQ(workingFiles().size(), 1u);

    tap(cells->videoView(1));
    runUntil([&] { return chosen.size() == 2; }, std::chrono::seconds(60));
    info = media::VideoFile::read(chosen[1]);
    ASSERT_TRUE(info);
    EXPECT_NEAR(info->duration, 8, 0.6);
    EXPECT_NE(chosen[0], chosen[1]);
}

TEST_F(VideoSelectViewControllerTest, AFailedTrimShowsTheErrorAndTheNextTapTrimsAgain) {
    const auto asset = saveVideo(smallClip(2));
    // The library's copy gets damaged behind its back.
    ASSERT_TRUE(fnd::Files::writeFileAtomically(svc::PhotoLibrary::folder() / asset->fileName, "damaged"));
    // The asset is still listed, though its file no longer holds a video, so the trim is bound to
    // fail.
    auto page = openPicker();
    settle();
    tap(row(*page, 0)->videoView(0));
    runUntil([&] { return !trimming(*page); }, std::chrono::seconds(60));
    runUntilIdle();
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(shownHUDTexts(page->view()), std::vector<std::string>{"视频信息错误"});
    advance(std::chrono::seconds(2));
    tap(row(*page, 0)->videoView(0));
    // A failure must free the page for another attempt; the trim then runs to its end so that it
    // does not outlast the test.
    EXPECT_TRUE(trimming(*page));
    runUntil([&] { return !trimming(*page); }, std::chrono::seconds(60));
}

TEST_F(VideoSelectViewControllerTest, TheAlbumListIsAsHighAsItsAlbumsUpToTheScreenAndAChoiceRefetchesTheAlbum) {
    struct Case {
        int userAlbums;
        double height;
    };
    const auto file = smallClip();
    int made = 0;
    // One user album plus the two built in make 3 rows, which fit in 245 points. With 18 the list
    // has 20 rows and stops at 602, the height of the grid.
    for (const Case& c : std::vector<Case>{{1, 245}, {18, 602}}) {
        SCOPED_TRACE(c.userAlbums);
        // The count in made carries over from the first case, so the second adds 17 albums to the
        // one there already.
        while (made < c.userAlbums) {
            const std::string album = makeAlbum("专辑" + std::to_string(++made));
            saveVideo(file, album);
        }
        auto page = openPicker();
        // The camera roll and the video album, then the user's albums.
        EXPECT_EQ(albumList(*page)->numberOfRows(0), c.userAlbums + 2);
        // Closed, the list lies just above its open place: its top is at minus its own height.
        EXPECT_EQ(albumList(*page)->frame(), (ui::Rect{0, -c.height, 375, c.height}));
        settle();
        ASSERT_TRUE(openAlbums(*page, "相机胶卷"));
        finishAnimations();
        EXPECT_EQ(albumList(*page)->frame().y(), 0);
        EXPECT_FALSE(findById(page->view(), "album.listBackdrop")->isHidden());
        tap(findById(page->view(), "album.listBackdrop"));  // the shade closes the list
        finishAnimations();
        EXPECT_TRUE(findById(page->view(), "album.listBackdrop")->isHidden());
        EXPECT_EQ(albumList(*page)->frame().y(), -c.height);
        nav.reset();
        page.reset();
        runUntilIdle();
    }

    auto page = openPicker();
    // Each of the 18 albums got one video, and the camera roll shows them all: 18 / 3 = 6 rows.
    ASSERT_EQ(gridOf(*page)->numberOfRows(0), 6);  // 18 videos
    settle();
    // This 19th video shows that a choice reads the library again: 19 videos need 7 rows, the last
    // with one.
    saveVideo(file);  // a new video after the page loaded
    ASSERT_TRUE(openAlbums(*page, "相机胶卷"));
    finishAnimations();
    ASSERT_TRUE(tapText(albumList(*page), "专辑1"));
    finishAnimations();
    EXPECT_TRUE(isShown(page->view(), "专辑1"));
    ASSERT_EQ(gridOf(*page)->numberOfRows(0), 1);  // one video
    EXPECT_TRUE(row(*page, 0)->albumDic(0));
    EXPECT_FALSE(row(*page, 0)->albumDic(1));
    EXPECT_EQ(hud(*page), "视频时长上限为120秒,过长部分会被裁剪");
    advance(std::chrono::seconds(3));
    ASSERT_TRUE(openAlbums(*page, "专辑1"));
    finishAnimations();
    ASSERT_TRUE(tapText(albumList(*page), "相机胶卷"));
    finishAnimations();
    EXPECT_EQ(gridOf(*page)->numberOfRows(0), 7);  // 19 videos
    EXPECT_EQ(hud(*page), "视频时长上限为120秒,过长部分会被裁剪");
}

TEST_F(VideoSelectViewControllerTest, TheBackButtonCallsTheCancelBlockAndWithoutOneDoesNothing) {
    saveVideo(smallClip());
    for (bool withCancel : {true, false}) {
        SCOPED_TRACE(withCancel);
        cancels = 0;
        auto page = openPicker(withCancel);
        settle();
        const size_t depth = nav->viewControllers().size();
        tap(findById<ui::Button>(page->view(), "album.close"));
        finishAnimations();
        EXPECT_EQ(cancels, withCancel ? 1 : 0);
        EXPECT_EQ(nav->viewControllers().size(), depth);  // the page never leaves by itself
        nav.reset();
        page.reset();
        runUntilIdle();
    }
}

}  // namespace
}  // namespace zarv::test
