/*
 * Checks the camera page that records a clip in segments, keeps the total on a time bar, and
 * either joins the segments for the preview page or takes a video from the album. Recorded time
 * follows the virtual clock, but the files are written and joined in their own time, so tests call
 * advance() for the length and then waitForSegments() or runUntil() for the files. State is read
 * from the page's views, the capture session, the camera device and the files left in the working
 * folder.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "App/MainTabBarViewController.h"
#include "Publish/VideoProgressBar.h"
#include "Publish/VideoReleaseViewController.h"
#include "Publish/VideoSelectViewController.h"
#include "Publish/VideoShotMainViewController.h"
#include "Reply.h"
#include "VideoTestSupport.h"
#include "foundation/LogCapture.h"
#include "media/CaptureDevice.h"
#include "media/CaptureMovieFileOutput.h"
#include "media/CaptureSession.h"
#include "media/VideoFile.h"
#include "render/Renderer.h"
#include "services/MediaAuthorization.h"
#include "ui/ProgressHUD.h"

namespace zarv::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using media::CaptureDevice;
using svc::MediaAuthorization;

class VideoShotMainViewControllerTest : public VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        // The tips: none unless a test serves them.
        server.reply("topic/videoTip.json", demo::Reply::envelope(200, "", nlohmann::json::array()));
    }
    std::shared_ptr<VideoShotMainViewController> openPage(int64_t actNumber = 0) {
        auto page = std::make_shared<VideoShotMainViewController>();
        page->setIsSendActNumber(actNumber);
        page->setReturnMessage([this](const std::string& name, ui::ImagePtr cover) { returned.push_back({name, cover}); });
        nav = showInNavigation(page, true);
        // The tips turn into a JSON array when the reply comes, empty or not, so this waits for
        // the reply even with no tips.
        runUntil([&] { return page->tipArray().value().isArray(); });  // the tips' reply
        return page;
    }
    // The round button under the square: it shows the camera while recording.
    static std::shared_ptr<ui::Button> recordButton(VideoShotMainViewController& page) {
        return findById<ui::Button>(page.view(), "camera.record");
    }
    // The bar of recorded time under the square: the page's one.
    static std::shared_ptr<VideoProgressBar> timeBar(VideoShotMainViewController& page) {
        const auto bars = findAll<VideoProgressBar>(page.view());
        EXPECT_EQ(bars.size(), 1u);
        return bars.empty() ? nullptr : bars.front();
    }
    static bool recording(VideoShotMainViewController& page) {
        // The button's picture is the sign of a recording in progress, so this follows what a
        // person sees and not a flag of the page.
        return recordButton(page)->currentImage() == ui::Image::named("视频录制_拍摄中");
    }
    static bool torchLit(VideoShotMainViewController& page) {
        return findById<ui::Button>(page.view(), "camera.torch")->currentImage() == ui::Image::named("视频录制_闪光灯激活状态");
    }
    // Records for that long on the virtual clock, then stops (a tap on the record button each way).
    void record(VideoShotMainViewController& page, fnd::Duration length) {
        // The count before the recording tells when this segment's file has been added, since it
        // comes after the stop.
        const size_t before = page.videoArray().size();
        tap(recordButton(page));
        advance(length);
        // At the two-minute limit the recording has stopped by itself, and another tap would raise
        // the limit message instead of stopping anything.
        if (recording(page)) tap(recordButton(page));
        finishAnimations();
        // A segment that fails is dropped, so a test with a recording error cannot use record():
        // this wait would not be met.
        waitForSegments(page, before + 1);
    }
    void waitForSegments(VideoShotMainViewController& page, size_t n) {
        runUntil([&] { return page.videoArray().size() >= n; }, std::chrono::seconds(60));
    }
    // These buttons are faded out rather than hidden, so both the alpha and the touches are looked
    // at.
    static bool shown(const std::shared_ptr<ui::View>& v) { return v->alpha() > 0.5 && v->isUserInteractionEnabled(); }
    // The progress overlays' texts.
    static std::vector<std::string> messages(VideoShotMainViewController& page) { return shownHUDTexts(page.view()); }
    void TearDown() override {
        nav.reset();
        VideoTest::TearDown();
    }

    struct Returned {
        std::string name;
        ui::ImagePtr cover;
    };
    std::shared_ptr<ui::NavigationController> nav;
    std::vector<Returned> returned;
};

TEST_F(VideoShotMainViewControllerTest, CompleteShowsFromFiveSecondsAndTheRecordingStopsItselfAtTwoMinutes) {
    auto page = openPage();
    ASSERT_FALSE(alertShown());  // the camera is allowed
    EXPECT_TRUE(page->session()->isRunning());
    EXPECT_EQ(page->session()->preset(), media::CaptureSession::Preset::High);
    auto cancel = findById<ui::Button>(page->view(), "camera.cancel");
    auto complete = findById<ui::Button>(page->view(), "camera.done");
    auto bar = timeBar(*page);
    EXPECT_TRUE(isShown(page->view(), "本地视频"));
    EXPECT_FALSE(shown(cancel));

    record(*page, 3s);
    EXPECT_TRUE(shown(cancel));
    EXPECT_TRUE(isNotShown(page->view(), "本地视频"));
    // 3 + 1 = 4 s is still under the 5 s minimum, and the third segment reaches it exactly.
    record(*page, 1s);
    EXPECT_FALSE(shown(complete));
    record(*page, 1s);
    EXPECT_TRUE(shown(complete));
    // Each segment is a file of its own length, in the working folder.
    const auto files = workingFiles();
    ASSERT_EQ(files.size(), 3u);
    std::optional<media::VideoFile> first;
    for (const auto& name : files) {
        auto info = media::VideoFile::read(VideoUtils::videoTempFolder() / name);
        ASSERT_TRUE(info) << name;
        // The order of the files is not relied on: the longest is taken, which is the 3 s segment.
        if (!first || info->duration > first->duration) first = info;
    }
    EXPECT_EQ(first->width, 1280);
    EXPECT_NEAR(first->duration, 3, 0.3);
    EXPECT_TRUE(first->hasAudio);

    // Throwing away empties the bar and brings the album entry back.
    tap(cancel);
    finishAnimations();
    EXPECT_TRUE(workingFiles().empty());
    EXPECT_EQ(bar->timeNumber(), 0);
    EXPECT_FALSE(shown(complete));
    EXPECT_TRUE(isShown(page->view(), "本地视频"));

    // Two minutes without a tap: the recording stops by itself.
    tap(recordButton(*page));
    // 119.9 s is one tick of the bar before the limit, and the next 100 ms reach it.
    advance(119900ms);
    EXPECT_TRUE(recording(*page));
    advance(100ms);
    EXPECT_FALSE(recording(*page));
    finishAnimations();
    EXPECT_TRUE(shown(complete));
    waitForSegments(*page, 1);
    tap(recordButton(*page));
    EXPECT_THAT(messages(*page), ::testing::Contains("以达到视频时长上限"));
    EXPECT_FALSE(recording(*page));
    advance(2s);
    tap(cancel);
    finishAnimations();
    EXPECT_EQ(bar->timeNumber(), 0);
    EXPECT_TRUE(isShown(page->view(), "本地视频"));
    // After the two minutes are thrown away the page records again; the single file is the new
    // segment, so the long one was deleted.
    record(*page, 1s);
    EXPECT_EQ(workingFiles().size(), 1u);
}

// The phone is held upright: the camera's picture fills the square from its top to its bottom,
// with no black band above or below.
TEST_F(VideoShotMainViewControllerTest, ThePreviewFillsTheCameraSquare) {
    auto page = openPage();
    advance(100ms);
    auto square = findById<ui::View>(page->view(), "camera.preview");
    const double side = square->bounds().width();
    ASSERT_EQ(square->bounds().height(), side);
    // At a scale of 1 a point is a pixel, so view coordinates can index the picture directly.
    auto shot = render::Renderer(1).renderView(*square, square->bounds().size);
    ASSERT_TRUE(shot);
    auto rowHasPicture = [&](int y) {
        for (int x = 0; x < shot->pixelWidth(); ++x) {
            const auto p = shot->pixel(x, y);
            // One channel above 40 counts as picture; a black band stays below that across the
            // whole row.
            if (p.r > 40 || p.g > 40 || p.b > 40) return true;
        }
        return false;
    };
    // Rows just inside the top and bottom edges are where a band would show; the middle row checks
    // that there is a picture at all.
    for (int y : {2, static_cast<int>(side / 2), static_cast<int>(side) - 3}) EXPECT_TRUE(rowHasPicture(y)) << y;
}

// The torch button's bolt stands out from the light bar behind it, off and on.
TEST_F(VideoShotMainViewControllerTest, TheTorchShowsOnTheLightBarInBothStates) {
    auto page = openPage();
    auto torch = findById<ui::Button>(page->view(), "camera.torch");
    auto luminance = [](ui::Image::Pixel p) { return 0.299 * p.r + 0.587 * p.g + 0.114 * p.b; };
    // The torch starts off and the tap at the end of each round switches it, so the order off, on
    // matters.
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        EXPECT_EQ(torchLit(*page), on);
        auto shot = render::Renderer(1).renderWindow(*window());
        const ui::Rect r = torch->convertRectTo(torch->bounds(), window().get());
        // A pixel one in from the button's corner, clear of the bolt, gives the brightness of the
        // bar behind it.
        const double bar = luminance(shot->pixel(static_cast<int>(r.x()) + 1, static_cast<int>(r.y()) + 1));
        int standingOut = 0;
        for (int y = static_cast<int>(r.y()); y < static_cast<int>(r.maxY()); ++y)
            for (int x = static_cast<int>(r.x()); x < static_cast<int>(r.maxX()); ++x)
                standingOut += std::abs(luminance(shot->pixel(x, y)) - bar) > 80;
        // Each pixel more than 80 away from the bar's brightness, lighter or darker, adds one;
        // over 40 of them make a visible bolt.
        EXPECT_GT(standingOut, 40);
        tap(torch);
    }
}

TEST_F(VideoShotMainViewControllerTest, AFlipDuringARecordingSplitsItWithoutAMarkAndPutsTheTorchOut) {
    auto page = openPage();
    auto torch = findById<ui::Button>(page->view(), "camera.torch");
    auto flip = findById<ui::Button>(page->view(), "nav.action");  // the bar's flip button
    tap(torch);
    EXPECT_TRUE(torchLit(*page));
    EXPECT_EQ(CaptureDevice::defaultVideoDevice()->torchMode(), CaptureDevice::TorchMode::On);

    tap(recordButton(*page));
    advance(2s);
    // The flip ends the running segment and starts another on the other camera, while the button
    // stays in its recording state.
    ASSERT_TRUE(tap(flip));
    EXPECT_TRUE(recording(*page));
    EXPECT_FALSE(torchLit(*page));
    EXPECT_EQ(CaptureDevice::defaultVideoDevice()->torchMode(), CaptureDevice::TorchMode::Off);
    EXPECT_TRUE(torch->isHidden());
    EXPECT_EQ(page->session()->input()->position(), CaptureDevice::Position::Front);
    advance(2s);
    tap(recordButton(*page));
    waitForSegments(*page, 2);
    EXPECT_EQ(workingFiles().size(), 2u);
    auto bar = timeBar(*page);
    EXPECT_EQ(bar->timeNumber(), 40);  // no pause across the flip
    EXPECT_EQ(findById<ui::View>(bar, "camera.segmentMarks")->subviews().size(), 1u);  // the one mark of the stop

    ASSERT_TRUE(tap(flip));
    EXPECT_EQ(page->session()->input()->position(), CaptureDevice::Position::Back);
    EXPECT_FALSE(torch->isHidden());
}

TEST_F(VideoShotMainViewControllerTest, ATorchThatCannotBeConfiguredLogsAndStaysOut) {
    auto page = openPage();
    CaptureDevice::setConfigurationLockFailure("device busy");
    fnd::LogCapture log;
    tap(findById<ui::Button>(page->view(), "camera.torch"));
    EXPECT_TRUE(torchLit(*page));  // the button follows the tap
    EXPECT_EQ(CaptureDevice::defaultVideoDevice()->torchMode(), CaptureDevice::TorchMode::Off);
    EXPECT_TRUE(log.contains("设置设备属性过程发生错误，错误信息：device busy"));
}

TEST_F(VideoShotMainViewControllerTest, BackDeletesEverySegmentAlsoTheOneStillRecording) {
    auto page = openPage();
    record(*page, 2s);
    tap(recordButton(*page));
    advance(1s);
    ASSERT_TRUE(recording(*page));
    ASSERT_TRUE(tap(findById(page->view(), "nav.back")));
    EXPECT_THAT(messages(*page), ::testing::Contains("关闭摄像头"));
    // The camera stops at once, while the page waits half a second with the message before it
    // leaves.
    EXPECT_FALSE(page->session()->isRunning());
    advance(500ms);
    finishAnimations();
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    // The late segment's end arrives after the page went, and its file goes.
    std::weak_ptr<VideoShotMainViewController> weak = page;
    // The test gives up its own hold on the page, so the removal of the late file cannot lean on
    // it.
    page.reset();
    runUntil([&] { return workingFiles().empty(); }, std::chrono::seconds(60));
    EXPECT_TRUE(workingFiles().empty());
}

TEST_F(VideoShotMainViewControllerTest, CompleteJoinsTheSegmentsIntoOneSquareClipForThePreviewPage) {
    auto page = openPage(42);
    record(*page, 2s);
    record(*page, 2s);
    record(*page, 2s);
    auto complete = findById<ui::Button>(page->view(), "camera.done");
    ASSERT_TRUE(shown(complete));
    tap(complete);
    EXPECT_THAT(messages(*page), ::testing::Contains("关闭摄像头"));
    EXPECT_FALSE(page->session()->isRunning());
    advance(500ms);
    // The message stays, and the buttons do nothing, while the join runs.
    EXPECT_THAT(messages(*page), ::testing::Contains("关闭摄像头"));
    // Neither tap may act during the join: no recording starts here, and no picker is found
    // further down.
    tap(recordButton(*page));
    tapText(page->view(), "本地视频");
    EXPECT_FALSE(recording(*page));
    // The join does not follow the virtual clock, so the preview page is awaited, for 60 s at the
    // longest.
    runUntil([&] { return std::dynamic_pointer_cast<VideoReleaseViewController>(nav->topViewController()) != nullptr; },
             std::chrono::seconds(60));
    finishAnimations();
    EXPECT_FALSE(page->presentedViewController());  // no album picker
    auto release = std::dynamic_pointer_cast<VideoReleaseViewController>(nav->topViewController());
    ASSERT_TRUE(release);
    // The number and the block given to this page have to reach the preview page, which does the
    // handing back.
    EXPECT_EQ(release->isSendActNumber(), 42);
    EXPECT_TRUE(release->returnMessage());
    // Only the joined file is left; a copy of it went into the album.
    runUntilIdle();
    const auto files = workingFiles();
    ASSERT_EQ(files.size(), 1u);
    auto info = media::VideoFile::read(VideoUtils::videoTempFolder() / files[0]);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->width, 720);
    EXPECT_EQ(info->height, 720);
    EXPECT_NEAR(info->duration, 6, 0.5);
    // The list is read straight after the call, so the groups have to be delivered before it
    // returns.
    std::vector<AlbumGroup> albums;
    PhotokitController::getAllGroupsWithPHAssetMediaType(PhotokitController::kMediaTypeVideo,
                                                         [&](const std::vector<AlbumGroup>& g) { albums = g; }, {});
    EXPECT_FALSE(albums.empty());
}

TEST_F(VideoShotMainViewControllerTest, ASegmentThatEndsWithAnErrorIsDroppedAndCompleteThenHasNothing) {
    auto page = openPage();
    media::CaptureMovieFileOutput::setNextRecordingError("disk full");
    tap(recordButton(*page));
    // The bar counts 6 s although no file will come of them, so the complete button shows with
    // nothing behind it.
    advance(6s);
    tap(recordButton(*page));
    finishAnimations();
    // The failed segment is written out, then its file goes.
    runUntilComputed(std::chrono::seconds(60));
    EXPECT_FALSE(recording(*page));
    EXPECT_TRUE(workingFiles().empty());
    auto complete = findById<ui::Button>(page->view(), "camera.done");
    ASSERT_TRUE(shown(complete));  // 6 s on the bar
    tap(complete);
    EXPECT_THAT(messages(*page), ::testing::Contains("视频信息错误"));
    EXPECT_THAT(messages(*page), ::testing::Not(::testing::Contains("关闭摄像头")));
    // The page refuses before it closes the camera, so the user can go on recording.
    EXPECT_TRUE(page->session()->isRunning());
}

TEST_F(VideoShotMainViewControllerTest, TipsShowTwoSecondsIntoTheRecordingStayTheirTimeAndCycle) {
    server.clearReplies("topic/videoTip.json");  // the demo data's two tips
    auto page = openPage();
    const double W = 375;
    auto bubble = findById<ui::ImageView>(page->view(), "tip.bubble");
    const std::string first = "保持手机稳定，画面更清晰", second = "光线充足时拍出来更好看";
    tap(recordButton(*page));
    advance(1900ms);
    EXPECT_TRUE(isNotShown(page->view(), first));
    advance(100ms);
    finishAnimations();
    EXPECT_TRUE(isShown(bubble, first));
    auto line = findViewByText(bubble, first);
    // The bubble comes to rest 20 points from the right edge, and its width follows the text with
    // 30 points to spare.
    EXPECT_DOUBLE_EQ(bubble->frame().x() + bubble->frame().width(), W - 20);
    // The bubble holds the whole line (12 characters of 13 points).
    EXPECT_GE(line->frame().width(), 12 * 13 - 1);
    EXPECT_DOUBLE_EQ(bubble->frame().width(), line->frame().width() + 30);
    advance(2s);
    EXPECT_TRUE(isShown(bubble, first));  // its 3 s are not over
    // Shown at 2 s, the tip goes at 2 + 3 = 5 s, and the bubble then rests just outside the right
    // edge, at x = 375.
    advance(1s);
    finishAnimations();
    EXPECT_TRUE(isNotShown(page->view(), first));
    EXPECT_EQ(bubble->frame().x(), W);
    // The second tip comes at 6 s, one second after the first has gone.
    advance(1s);
    finishAnimations();
    EXPECT_TRUE(isShown(bubble, second));
    tap(recordButton(*page));
    waitForSegments(*page, 1);
}

TEST_F(VideoShotMainViewControllerTest, WithoutTipsNoBubbleAndADeniedCameraShowsItsAlertOnEveryTap) {
    auto page = openPage();
    tap(recordButton(*page));
    // A tip is due 2 s into a recording, so within ten seconds a bubble would have come up if
    // there were one.
    advance(10s);
    finishAnimations();
    EXPECT_FALSE(isVisible(*findById<ui::ImageView>(page->view(), "tip.bubble")));
    tap(recordButton(*page));
    waitForSegments(*page, 1);
    nav.reset();
    page.reset();
    runUntilIdle();

    // The denial has to be in place before the page opens, because the alert is expected on
    // opening, before the first tap.
    MediaAuthorization::setStatus(MediaAuthorization::Medium::Video, MediaAuthorization::Denied);
    markFirstRunDone();
    launch();
    passSplash();
    auto denied = std::make_shared<VideoShotMainViewController>();
    tabBar()->navigationController()->pushViewController(denied, false);
    finishAnimations();
    runUntilIdle();
    ASSERT_TRUE(alertShown());
    EXPECT_EQ(alertShown()->message(), "请开启隐私中的相机权限");
    dismissAlert();
    // Two taps, because an alert shown just for the first one would pass with a single tap.
    for (int i = 0; i < 2; ++i) {
        tap(recordButton(*denied));
        ASSERT_TRUE(alertShown()) << i;
        EXPECT_EQ(alertShown()->message(), "请开启隐私中的相机权限");
        dismissAlert();
    }
    EXPECT_FALSE(recording(*denied));
}

TEST_F(VideoShotMainViewControllerTest, TheAlbumEntryStopsTheCameraAndACancelledPickStartsItAgain) {
    auto page = openPage();
    ASSERT_TRUE(tapText(page->view(), "本地视频"));
    // The camera stops with the tap itself; the picker is looked for after another half second.
    EXPECT_FALSE(page->session()->isRunning());
    advance(500ms);
    finishAnimations();
    auto picker = std::dynamic_pointer_cast<VideoSelectViewController>(page->presentedViewController());
    ASSERT_TRUE(picker);
    // The picker's length hint covers its close button for two seconds.
    advance(2s);
    tap(findById<ui::Button>(picker->view(), "album.close"));
    finishAnimations();
    EXPECT_EQ(page->presentedViewController(), nullptr);
    EXPECT_TRUE(page->session()->isRunning());
}

}  // namespace
}  // namespace zarv::test
