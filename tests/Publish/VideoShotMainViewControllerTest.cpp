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
        runUntil([&] { return page->tipArray().isArray(); });  // the tips' reply
        return page;
    }
    // Records for that long on the virtual clock, then stops (a tap on the record button each way).
    void record(VideoShotMainViewController& page, fnd::Duration length) {
        const size_t before = page.videoArray().size();
        tap(findById<ui::Button>(page.view(), "recordButton"));
        advance(length);
        if (page.isRecording()) tap(findById<ui::Button>(page.view(), "recordButton"));
        finishAnimations();
        waitForSegments(page, before + 1);
    }
    void waitForSegments(VideoShotMainViewController& page, size_t n) {
        runUntil([&] { return page.videoArray().size() >= n; }, std::chrono::seconds(60));
    }
    static bool shown(const std::shared_ptr<ui::View>& v) { return v->alpha() > 0.5 && v->isUserInteractionEnabled(); }
    std::string transientMessage(VideoShotMainViewController& page) {
        std::string text;
        for (const auto& v : page.view()->subviews())
            if (auto hud = std::dynamic_pointer_cast<ui::ProgressHUD>(v); hud && hud->isShowing() && hud != page.progress())
                text = hud->labelText();
        return text;
    }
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
    ASSERT_TRUE(page->authority());
    EXPECT_TRUE(page->session()->isRunning());
    EXPECT_EQ(page->session()->preset(), media::CaptureSession::Preset::High);
    EXPECT_TRUE(shown(findById<ui::View>(page->view(), "localView")));
    EXPECT_FALSE(shown(findById<ui::Button>(page->view(), "cancelButton")));

    record(*page, 3s);
    EXPECT_TRUE(shown(findById<ui::Button>(page->view(), "cancelButton")));
    EXPECT_FALSE(shown(findById<ui::View>(page->view(), "localView")));
    record(*page, 1s);
    EXPECT_FALSE(shown(findById<ui::Button>(page->view(), "completeButton")));
    record(*page, 1s);
    EXPECT_TRUE(shown(findById<ui::Button>(page->view(), "completeButton")));
    ASSERT_EQ(page->videoArray().size(), 3u);
    // Each segment is a file of its own length, in the working folder.
    auto info = media::VideoFile::read(page->videoArray()[0]);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->width, 1280);
    EXPECT_NEAR(info->duration, 3, 0.3);
    EXPECT_TRUE(info->hasAudio);
    EXPECT_EQ(page->videoArray()[0].parent_path(), VideoUtils::videoTempFolder());

    // Throwing away empties the bar and brings the album entry back.
    tap(findById<ui::Button>(page->view(), "cancelButton"));
    finishAnimations();
    EXPECT_TRUE(page->videoArray().empty());
    EXPECT_TRUE(workingFiles().empty());
    EXPECT_EQ(findById<VideoProgressBar>(page->view(), "progressBar")->timeNumber(), 0);
    EXPECT_EQ(page->myProgressStatus(), 0u);
    EXPECT_TRUE(shown(findById<ui::View>(page->view(), "localView")));

    // Two minutes without a tap: the recording stops by itself.
    tap(findById<ui::Button>(page->view(), "recordButton"));
    advance(119900ms);
    EXPECT_TRUE(page->isRecording());
    advance(100ms);
    EXPECT_FALSE(page->isRecording());
    finishAnimations();
    EXPECT_EQ(page->myProgressStatus(), 2u);
    EXPECT_TRUE(shown(findById<ui::Button>(page->view(), "completeButton")));
    waitForSegments(*page, 1);
    tap(findById<ui::Button>(page->view(), "recordButton"));
    EXPECT_EQ(transientMessage(*page), "以达到视频时长上限");
    EXPECT_FALSE(page->isRecording());
    advance(2s);
    tap(findById<ui::Button>(page->view(), "cancelButton"));
    finishAnimations();
    EXPECT_EQ(findById<VideoProgressBar>(page->view(), "progressBar")->timeNumber(), 0);
    EXPECT_TRUE(shown(findById<ui::View>(page->view(), "localView")));
    record(*page, 1s);
    EXPECT_EQ(page->videoArray().size(), 1u);
}

// The phone is held upright: the camera's picture fills the square from its top to its bottom,
// with no black band above or below.
TEST_F(VideoShotMainViewControllerTest, ThePreviewFillsTheCameraSquare) {
    auto page = openPage();
    advance(100ms);
    auto square = findById<ui::View>(page->view(), "showCameraView");
    const double side = square->bounds().width();
    ASSERT_EQ(square->bounds().height(), side);
    auto shot = render::Renderer(1).renderView(*square, square->bounds().size);
    ASSERT_TRUE(shot);
    auto rowHasPicture = [&](int y) {
        for (int x = 0; x < shot->pixelWidth(); ++x) {
            const auto p = shot->pixel(x, y);
            if (p.r > 40 || p.g > 40 || p.b > 40) return true;
        }
        return false;
    };
    for (int y : {2, static_cast<int>(side / 2), static_cast<int>(side) - 3}) EXPECT_TRUE(rowHasPicture(y)) << y;
}

// The torch button's bolt stands out from the light bar behind it, off and on.
TEST_F(VideoShotMainViewControllerTest, TheTorchShowsOnTheLightBarInBothStates) {
    auto page = openPage();
    auto torch = findById<ui::Button>(page->view(), "torchButton");
    auto luminance = [](ui::Image::Pixel p) { return 0.299 * p.r + 0.587 * p.g + 0.114 * p.b; };
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        EXPECT_EQ(page->torchON(), on);
        auto shot = render::Renderer(1).renderWindow(*window());
        const ui::Rect r = torch->convertRectTo(torch->bounds(), window().get());
        const double bar = luminance(shot->pixel(static_cast<int>(r.x()) + 1, static_cast<int>(r.y()) + 1));
        int standingOut = 0;
        for (int y = static_cast<int>(r.y()); y < static_cast<int>(r.maxY()); ++y)
            for (int x = static_cast<int>(r.x()); x < static_cast<int>(r.maxX()); ++x)
                standingOut += std::abs(luminance(shot->pixel(x, y)) - bar) > 80;
        EXPECT_GT(standingOut, 40);
        tap(torch);
    }
}

TEST_F(VideoShotMainViewControllerTest, AFlipDuringARecordingSplitsItWithoutAMarkAndPutsTheTorchOut) {
    auto page = openPage();
    tap(findById<ui::Button>(page->view(), "torchButton"));
    EXPECT_TRUE(page->torchON());
    EXPECT_EQ(CaptureDevice::defaultVideoDevice()->torchMode(), CaptureDevice::TorchMode::On);

    tap(findById<ui::Button>(page->view(), "recordButton"));
    advance(2s);
    page->btnRight();  // the bar's flip button
    EXPECT_TRUE(page->isFiont());
    EXPECT_TRUE(page->isRecording());
    EXPECT_FALSE(page->torchON());
    EXPECT_EQ(CaptureDevice::defaultVideoDevice()->torchMode(), CaptureDevice::TorchMode::Off);
    EXPECT_TRUE(findById<ui::Button>(page->view(), "torchButton")->isHidden());
    EXPECT_EQ(page->session()->input()->position(), CaptureDevice::Position::Front);
    advance(2s);
    tap(findById<ui::Button>(page->view(), "recordButton"));
    waitForSegments(*page, 2);
    ASSERT_EQ(page->videoArray().size(), 2u);
    EXPECT_NE(page->videoArray()[0], page->videoArray()[1]);
    EXPECT_EQ(findById<VideoProgressBar>(page->view(), "progressBar")->timeNumber(), 40);  // no pause across the flip
    EXPECT_EQ(findById<ui::View>(findById<VideoProgressBar>(page->view(), "progressBar"), "makeView")->subviews().size(), 1u);  // the one mark of the stop

    page->btnRight();
    EXPECT_FALSE(page->isFiont());
    EXPECT_FALSE(findById<ui::Button>(page->view(), "torchButton")->isHidden());
}

TEST_F(VideoShotMainViewControllerTest, ATorchThatCannotBeConfiguredLogsAndStaysOut) {
    auto page = openPage();
    CaptureDevice::setConfigurationLockFailure("device busy");
    fnd::LogCapture log;
    tap(findById<ui::Button>(page->view(), "torchButton"));
    EXPECT_TRUE(page->torchON());  // the button follows the tap
    EXPECT_EQ(CaptureDevice::defaultVideoDevice()->torchMode(), CaptureDevice::TorchMode::Off);
    EXPECT_TRUE(log.contains("设置设备属性过程发生错误，错误信息：device busy"));
}

TEST_F(VideoShotMainViewControllerTest, BackDeletesEverySegmentAlsoTheOneStillRecording) {
    auto page = openPage();
    record(*page, 2s);
    tap(findById<ui::Button>(page->view(), "recordButton"));
    advance(1s);
    ASSERT_TRUE(page->isRecording());
    const auto running = page->videoMovieFileOutput()->outputFileURL();
    page->btnLeft();
    EXPECT_EQ(page->progress()->labelText(), "关闭摄像头");
    EXPECT_FALSE(page->session()->isRunning());
    advance(500ms);
    finishAnimations();
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    // The late segment's end arrives after the page went, and its file goes.
    std::weak_ptr<VideoShotMainViewController> weak = page;
    page.reset();
    runUntil([&] { return !fs::exists(running) && workingFiles().empty(); }, std::chrono::seconds(60));
    EXPECT_TRUE(workingFiles().empty());
}

TEST_F(VideoShotMainViewControllerTest, CompleteJoinsTheSegmentsIntoOneSquareClipForThePreviewPage) {
    auto page = openPage(42);
    record(*page, 2s);
    record(*page, 2s);
    record(*page, 2s);
    ASSERT_TRUE(shown(findById<ui::Button>(page->view(), "completeButton")));
    tap(findById<ui::Button>(page->view(), "completeButton"));
    EXPECT_EQ(page->progress()->labelText(), "关闭摄像头");
    EXPECT_FALSE(page->session()->isRunning());
    EXPECT_TRUE(page->isJoining());
    advance(500ms);
    // The message stays, and the buttons do nothing, while the join runs.
    EXPECT_EQ(page->progress()->labelText(), "关闭摄像头");
    page->videoRecordingControl();
    page->videoLocalAction();
    EXPECT_FALSE(page->isRecording());
    runUntil([&] { return std::dynamic_pointer_cast<VideoReleaseViewController>(nav->topViewController()) != nullptr; },
             std::chrono::seconds(60));
    finishAnimations();
    auto release = std::dynamic_pointer_cast<VideoReleaseViewController>(nav->topViewController());
    ASSERT_TRUE(release);
    EXPECT_EQ(release->isSendActNumber(), 42);
    EXPECT_TRUE(release->returnMessage());
    auto info = media::VideoFile::read(release->videoURL());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->width, 720);
    EXPECT_EQ(info->height, 720);
    EXPECT_NEAR(info->duration, 6, 0.5);
    // Only the joined file is left; a copy of it went into the album.
    runUntilIdle();
    EXPECT_EQ(workingFiles(), std::vector<std::string>{release->videoURL().filename().string()});
    std::vector<AlbumGroup> albums;
    PhotokitController::getAllGroupsWithPHAssetMediaType(PhotokitController::kMediaTypeVideo,
                                                         [&](const std::vector<AlbumGroup>& g) { albums = g; }, {});
    EXPECT_FALSE(albums.empty());
}

TEST_F(VideoShotMainViewControllerTest, ASegmentThatEndsWithAnErrorIsDroppedAndCompleteThenHasNothing) {
    auto page = openPage();
    media::CaptureMovieFileOutput::setNextRecordingError("disk full");
    tap(findById<ui::Button>(page->view(), "recordButton"));
    advance(6s);
    tap(findById<ui::Button>(page->view(), "recordButton"));
    finishAnimations();
    const auto file = page->videoMovieFileOutput()->outputFileURL();
    runUntil([&] { return !fs::exists(file) && !page->isRecording(); }, std::chrono::seconds(60));
    runUntilIdle();
    EXPECT_TRUE(page->videoArray().empty());
    EXPECT_TRUE(workingFiles().empty());
    ASSERT_TRUE(shown(findById<ui::Button>(page->view(), "completeButton")));  // 6 s on the bar
    tap(findById<ui::Button>(page->view(), "completeButton"));
    EXPECT_EQ(transientMessage(*page), "视频信息错误");
    EXPECT_FALSE(page->isJoining());
}

TEST_F(VideoShotMainViewControllerTest, TipsShowTwoSecondsIntoTheRecordingStayTheirTimeAndCycle) {
    server.clearReplies("topic/videoTip.json");  // the demo data's two tips
    auto page = openPage();
    ASSERT_EQ(page->tipArray().size(), 2u);
    const double W = 375;
    tap(findById<ui::Button>(page->view(), "recordButton"));
    advance(1900ms);
    EXPECT_EQ(findById<ui::ImageView>(page->view(), "tipView")->alpha(), 0);
    advance(100ms);
    finishAnimations();
    EXPECT_EQ(findById<ui::ImageView>(page->view(), "tipView")->alpha(), 1);
    EXPECT_EQ(findById<ui::Label>(page->view(), "tipLab")->text(), "保持手机稳定，画面更清晰");
    EXPECT_DOUBLE_EQ(findById<ui::ImageView>(page->view(), "tipView")->frame().x() + findById<ui::ImageView>(page->view(), "tipView")->frame().width(), W - 20);
    // The bubble holds the whole line (12 characters of 13 points).
    EXPECT_GE(findById<ui::Label>(page->view(), "tipLab")->frame().width(), 12 * 13 - 1);
    EXPECT_DOUBLE_EQ(findById<ui::ImageView>(page->view(), "tipView")->frame().width(), findById<ui::Label>(page->view(), "tipLab")->frame().width() + 30);
    advance(2s);
    EXPECT_EQ(findById<ui::ImageView>(page->view(), "tipView")->alpha(), 1);  // its 3 s are not over
    advance(1s);
    finishAnimations();
    EXPECT_EQ(findById<ui::ImageView>(page->view(), "tipView")->alpha(), 0);
    EXPECT_EQ(findById<ui::ImageView>(page->view(), "tipView")->frame().x(), W);
    advance(1s);
    finishAnimations();
    EXPECT_EQ(findById<ui::ImageView>(page->view(), "tipView")->alpha(), 1);
    EXPECT_EQ(findById<ui::Label>(page->view(), "tipLab")->text(), "光线充足时拍出来更好看");
    tap(findById<ui::Button>(page->view(), "recordButton"));
    waitForSegments(*page, 1);
}

TEST_F(VideoShotMainViewControllerTest, WithoutTipsNoBubbleAndADeniedCameraShowsItsAlertOnEveryTap) {
    auto page = openPage();
    tap(findById<ui::Button>(page->view(), "recordButton"));
    advance(10s);
    finishAnimations();
    EXPECT_EQ(findById<ui::ImageView>(page->view(), "tipView")->alpha(), 0);
    tap(findById<ui::Button>(page->view(), "recordButton"));
    waitForSegments(*page, 1);
    nav.reset();
    page.reset();
    runUntilIdle();

    MediaAuthorization::setStatus(MediaAuthorization::Medium::Video, MediaAuthorization::Denied);
    markFirstRunDone();
    launch();
    passSplash();
    auto denied = std::make_shared<VideoShotMainViewController>();
    tabBar()->navigationController()->pushViewController(denied, false);
    finishAnimations();
    runUntilIdle();
    EXPECT_FALSE(denied->authority());
    dismissAlert();
    for (int i = 0; i < 2; ++i) {
        tap(findById<ui::Button>(denied->view(), "recordButton"));
        ASSERT_TRUE(alertShown()) << i;
        EXPECT_EQ(alertShown()->message(), "请开启隐私中的相机权限");
        dismissAlert();
    }
    EXPECT_FALSE(denied->isRecording());
}

TEST_F(VideoShotMainViewControllerTest, TheAlbumEntryStopsTheCameraAndACancelledPickStartsItAgain) {
    auto page = openPage();
    tap(findById<ui::View>(page->view(), "localView"));
    EXPECT_FALSE(page->session()->isRunning());
    advance(500ms);
    finishAnimations();
    auto picker = std::dynamic_pointer_cast<VideoSelectViewController>(page->presentedViewController());
    ASSERT_TRUE(picker);
    advance(2s);
    tap(findById<ui::Button>(picker->view(), "headLeftBtn"));
    finishAnimations();
    EXPECT_EQ(page->presentedViewController(), nullptr);
    EXPECT_TRUE(page->session()->isRunning());
}

}  // namespace
}  // namespace zarv::test
