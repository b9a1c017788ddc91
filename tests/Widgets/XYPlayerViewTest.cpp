#include <gtest/gtest.h>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <cmath>

#include "AppTest.h"
#include "App/AppDelegate.h"
#include "Widgets/XYBrightnessView.h"
#include "Widgets/XYPlayerMaskView.h"
#include "Widgets/XYPlayerView.h"
#include "UIDriver.h"
#include "foundation/Device.h"
#include "foundation/Files.h"
#include "foundation/NotificationCenter.h"
#include "media/ClipWriter.h"
#include "media/MoviePlayer.h"
#include "render/Renderer.h"
#include "ui/Application.h"
#include "ui/MPVolumeSlider.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using namespace std::chrono_literals;
constexpr double kSide = 375;

class XYPlayerViewTest : public AppTest {
protected:
    void TearDown() override {
        for (auto& p : players_) {
            p->invalidateTimer();
            p->cancelAutoFadeOutControlBar();
            p->removeFromSuperview();
        }
        players_.clear();
        AppTest::TearDown();
    }

    // A clip of `seconds` at `fps` frames a second, `side` points square, without sound, its index
    // first when asked (so that it plays as it arrives).
    std::filesystem::path writeClip(const std::string& name, double seconds, int fps = 10, int side = 32, bool indexFirst = false) {
        const auto file = tempDir() / name;
        media::ClipWriter::Options o;
        o.width = side;
        o.height = side;
        o.seconds = seconds;
        o.framesPerSecond = fps;
        o.tone = false;
        o.indexFirst = indexFirst;
        EXPECT_TRUE(media::ClipWriter::write(file, o));
        return file;
    }
    // The bytes of such a clip, its index first (nothing when it could not be written).
    std::string clipBytes(const std::string& name, double seconds, int side) {
        return fnd::Files::readFile(writeClip(name, seconds, 10, side, true)).value_or(std::string());
    }
    // A small clip's address, written once per test.
    std::string clip(double seconds, int fps = 10, const std::string& name = "clip.mov") {
        return "file://" + writeClip(name, seconds, fps).string();
    }

    // A player in the window, given the address; the item's first answers are in.
    std::shared_ptr<XYPlayerView> player(const std::string& url) {
        auto view = XYPlayerView::setupXYPlayer(AppEnvironment::top());
        view->setFrame({0, 65, kSide, kSide});
        window()->addSubview(view);
        view->setVideoURL(url);
        players_.push_back(view);
        return view;
    }
    // The player's controls over the picture, and its spinner: one of each in a player.
    static std::shared_ptr<XYPlayerMaskView> controls(const std::shared_ptr<XYPlayerView>& view) {
        auto all = findAll<XYPlayerMaskView>(view);
        EXPECT_EQ(all.size(), 1u);
        return all.empty() ? nullptr : all[0];
    }
    static std::shared_ptr<ui::ActivityIndicator> spinner(const std::shared_ptr<XYPlayerView>& view) {
        auto all = findAll<ui::ActivityIndicator>(view);
        EXPECT_EQ(all.size(), 1u);
        return all.empty() ? nullptr : all[0];
    }
    void ready(XYPlayerView& view) {
        runUntil([&] { return view.player()->status() != media::AVPlayer::StatusUnknown; });
        runUntilIdle();
    }

    std::vector<std::shared_ptr<XYPlayerView>> players_;
};

// Over a playing picture the controls shade only their own bar at the bottom: the top of the
// picture, where no control sits, shows as it is.
TEST_F(XYPlayerViewTest, OnlyTheControlBarShadesThePicture) {
    auto host = std::make_shared<ui::View>(ui::Rect{0, 0, kSide, kSide});
    host->setBackgroundColor(ui::Color::white());
    auto mask = XYPlayerMaskView::setupPlayerMaskView();
    mask->setFrame(host->bounds());
    host->addSubview(mask);
    host->layoutIfNeeded();
    auto shot = render::Renderer(1).renderView(*host, host->bounds().size);
    ASSERT_TRUE(shot);
    for (const int y : {2, 20, 38, 187}) {
        const auto p = shot->pixel(200, y);
        EXPECT_GE(std::min({int(p.r), int(p.g), int(p.b)}), 250) << y;
    }
    const auto bar = shot->pixel(200, static_cast<int>(kSide) - 3);
    EXPECT_LT(std::max({int(bar.r), int(bar.g), int(bar.b)}), 200);
}

TEST_F(XYPlayerViewTest, ALocalClipPlaysAtOnceAndNeverSpinsOnSeeks) {
    auto view = player(clip(5));
    EXPECT_TRUE(view->isLocalVideo());
    EXPECT_EQ(view->state(), XYPlayerView::kPlaying);
    // Not started: the start button waits, and the user counts as having paused.
    EXPECT_FALSE(controls(view)->startBtn()->isSelected());
    EXPECT_TRUE(view->isPauseByUser());
    EXPECT_EQ(view->player()->rate(), 0);
    ready(*view);
    EXPECT_FALSE(spinner(view)->isAnimating());
    ASSERT_TRUE(view->panRecognizer());

    ASSERT_TRUE(tap(controls(view)->startBtn()));
    EXPECT_TRUE(controls(view)->startBtn()->isSelected());
    EXPECT_FALSE(view->isPauseByUser());
    advance(2s);
    EXPECT_THAT(shownTexts(view), ::testing::IsSupersetOf({"00:02", "00:05"}));
    EXPECT_NEAR(controls(view)->videoSlider()->value(), 0.4, 0.05);
    // The layer draws the frame of the time, once the worker has made it.
    runUntil([&] { return view->player()->copyCurrentFrame() && std::abs(view->player()->frameTime() - 2) < 1e-6; });

    ASSERT_TRUE(dragSlider(controls(view)->videoSlider(), {0.1, 0.6}));
    runUntilIdle();
    EXPECT_FALSE(spinner(view)->isAnimating());
    EXPECT_EQ(view->state(), XYPlayerView::kPlaying);
    EXPECT_EQ(view->player()->rate(), 1);
    EXPECT_DOUBLE_EQ(view->player()->currentSeconds(), 3);
}

TEST_F(XYPlayerViewTest, ARemoteClipSpinsUntilReadyAndAFailedOneStopsTheSpinner) {
    auto remote = player(server.urlFor("video/v1.mov"));
    EXPECT_FALSE(remote->isLocalVideo());
    EXPECT_EQ(remote->state(), XYPlayerView::kBuffering);
    EXPECT_TRUE(spinner(remote)->isAnimating());
    ready(*remote);
    EXPECT_EQ(remote->player()->status(), media::AVPlayer::StatusReadyToPlay);
    EXPECT_EQ(remote->state(), XYPlayerView::kPlaying);
    EXPECT_FALSE(spinner(remote)->isAnimating());
    runUntil([&] { return controls(remote)->progressView()->progress() == 1.0; });

    // Bytes that are no video: failed, and the spinner stops.
    auto broken = player(server.urlFor("versionupdateinfo.json"));
    EXPECT_TRUE(spinner(broken)->isAnimating());
    ready(*broken);
    EXPECT_EQ(broken->player()->status(), media::AVPlayer::StatusFailed);
    EXPECT_EQ(broken->state(), XYPlayerView::kStopped);
    EXPECT_FALSE(spinner(broken)->isAnimating());

    // An address with nothing behind it fails the same way; playing and seeking it afterwards
    // start no spinner again: nothing will come.
    auto missing = player(server.urlFor("video/none.mov"));
    ready(*missing);
    EXPECT_EQ(missing->player()->status(), media::AVPlayer::StatusFailed);
    EXPECT_FALSE(spinner(missing)->isAnimating());
    ASSERT_TRUE(tap(controls(missing)->startBtn()));
    ASSERT_TRUE(dragSlider(controls(missing)->videoSlider(), {0.3, 0.6}));
    runUntilIdle();
    advance(2s);
    runUntilIdle();
    EXPECT_NE(missing->state(), XYPlayerView::kBuffering);
    EXPECT_FALSE(spinner(missing)->isAnimating());
}

// A clip that changes on the server between its first part and the rest (the server answers the
// rest's If-Range with the whole new clip): the player fails and its spinner stops, nothing of
// either version is kept, and opened again the clip plays as the new version, whole.
TEST_F(XYPlayerViewTest, AClipChangedBetweenItsPartsFailsAndKeepsNothing) {
    const std::string before = clipBytes("before.mov", 10, 128);
    // The new clip is shorter, padded to the old one's length with a box players skip: only the
    // versions' tags tell them apart.
    std::string after = clipBytes("after.mov", 6, 128);
    ASSERT_GT(before.size(), media::MoviePlayer::kFirstPartBytes);
    ASSERT_GT(before.size(), after.size() + 8);
    const uint32_t padding = static_cast<uint32_t>(before.size() - after.size());
    for (int shift : {24, 16, 8, 0}) after.push_back(static_cast<char>((padding >> shift) & 0xff));
    after += "free";
    after.resize(before.size(), '\0');
    std::atomic<int> asked{0};
    server.onRequest("video/changing.mov", [&](const demo::Request& request) {
        // The first request gets the clip as it was; it changes right after.
        if (asked++ == 0) return demo::Reply::raw(before, "video/quicktime").withHeader("ETag", "\"before\"");
        const std::string ifRange = request.header("if-range");
        if (!ifRange.empty() && ifRange != "\"after\"")
            return demo::Reply::raw(after, "video/quicktime").withHeader("ETag", "\"after\"").withHeader("Accept-Ranges", "none");
        return demo::Reply::raw(after, "video/quicktime").withHeader("ETag", "\"after\"");
    });
    const std::string url = server.urlFor("video/changing.mov");
    const auto cached = media::MoviePlayer::pathForURL(url);

    auto changed = player(url);
    EXPECT_TRUE(spinner(changed)->isAnimating());
    runUntil([&] { return changed->player()->status() == media::AVPlayer::StatusFailed; });
    runUntilIdle();
    EXPECT_EQ(changed->state(), XYPlayerView::kStopped);
    EXPECT_FALSE(spinner(changed)->isAnimating());
    EXPECT_EQ(server.requestsFor("video/changing.mov").size(), 2u);
    EXPECT_TRUE(std::filesystem::is_empty(cached.parent_path())) << "no file, nor any part of one";

    auto again = player(url);
    ready(*again);
    EXPECT_EQ(again->player()->status(), media::AVPlayer::StatusReadyToPlay);
    runUntil([&] { return controls(again)->progressView()->progress() == 1.0 && again->playerItem()->isComplete(); });
    EXPECT_FALSE(spinner(again)->isAnimating());
    EXPECT_TRUE(fnd::Files::readFile(cached) == after) << "the new clip, whole";
}

TEST_F(XYPlayerViewTest, ASlowRemoteClipShowsItsFirstFrameBeforeItsEndAndItsBufferGrows) {
    const std::string bytes = clipBytes("ten.mov", 10, 64);
    ASSERT_FALSE(bytes.empty());
    server.reply("video/slow.mov", demo::Reply::raw(bytes, "video/quicktime").pausedAfter(bytes.size() * 3 / 10));
    auto view = player(server.urlFor("video/slow.mov"));
    ready(*view);
    ASSERT_EQ(view->player()->status(), media::AVPlayer::StatusReadyToPlay);
    view->playByHost();
    runUntil([&] { return view->player()->copyCurrentFrame() != nullptr; });
    runUntilIdle();
    // A third of it is here: the bar holds that much, and the clip plays up to there.
    const double early = controls(view)->progressView()->progress();
    EXPECT_GT(early, 0.2);
    EXPECT_LT(early, 0.4);
    advance(3500ms);
    runUntilIdle();
    EXPECT_EQ(view->state(), XYPlayerView::kBuffering);
    EXPECT_TRUE(spinner(view)->isAnimating());

    server.release("video/slow.mov");
    runUntil([&] { return controls(view)->progressView()->progress() == 1.0; });
    advance(1s);
    runUntilIdle();
    EXPECT_EQ(view->state(), XYPlayerView::kPlaying);
    EXPECT_EQ(view->player()->rate(), 1);
    EXPECT_GT(view->player()->currentSeconds(), early * 10);
}

TEST_F(XYPlayerViewTest, AStallPausesAndResumesASecondLaterUnlessTheUserPaused) {
    auto view = player(clip(10));
    ready(*view);
    auto item = view->playerItem();
    const auto length = std::filesystem::file_size(item->filePath());
    item->holdBytesForTesting(length * 3 / 10);  // 3 s of 10
    runUntilIdle();
    view->playByHost();
    advance(3100ms);
    runUntilIdle();
    EXPECT_EQ(view->state(), XYPlayerView::kBuffering);
    EXPECT_TRUE(spinner(view)->isAnimating());
    EXPECT_EQ(view->player()->rate(), 0);

    // The rest arrives: a second after the stall it plays again.
    item->holdBytesForTesting(std::nullopt);
    runUntilIdle();
    EXPECT_EQ(view->state(), XYPlayerView::kPlaying);
    advance(1s);
    EXPECT_EQ(view->player()->rate(), 1);

    // A second player, started by the host through the player alone: the user's pause still
    // stands, so after a stall it stays paused.
    auto paused = player(clip(10, 10, "paused.mov"));
    ready(*paused);
    paused->player()->play();
    advance(500ms);
    paused->playerItem()->holdBytesForTesting(0);
    runUntilIdle();
    EXPECT_EQ(paused->state(), XYPlayerView::kBuffering);
    EXPECT_EQ(paused->player()->rate(), 0);
    advance(1s);
    runUntilIdle();
    EXPECT_EQ(paused->player()->rate(), 0);
    // Becoming active again does not resume it either.
    fnd::NotificationCenter::defaultCenter().post(ui::Application::kDidBecomeActiveNotification);
    EXPECT_EQ(paused->player()->rate(), 0);
}

TEST_F(XYPlayerViewTest, TheSliderHintsAndSeeksOnRelease) {
    auto view = player(clip(200, 1));
    ready(*view);
    ASSERT_EQ(view->playerItem()->duration().seconds(), 200);
    auto slider = controls(view)->videoSlider();
    ASSERT_TRUE(slider->performDrag({0.25, 0.5}, ui::TouchCancel));
    EXPECT_TRUE(isShown(view, ">> 01:40 / 03:20"));
    EXPECT_TRUE(isShown(view, "01:40"));
    runUntilIdle();
    EXPECT_DOUBLE_EQ(view->player()->currentSeconds(), 100);
    // Releasing always resumes; the hint goes a second later.
    EXPECT_EQ(view->player()->rate(), 1);
    EXPECT_FALSE(view->isPauseByUser());
    advance(1s);
    EXPECT_TRUE(isNotShown(view, ">> 01:40 / 03:20"));
    // Dragging back marks the other way.
    ASSERT_TRUE(dragSlider(slider, {0.4}));
    EXPECT_THAT(shownTexts(view), ::testing::Contains(::testing::StartsWith("<< ")));
}

TEST_F(XYPlayerViewTest, HorizontalPansSeekByVelocityWithinTheClip) {
    auto view = player(clip(200, 1));
    ready(*view);
    struct Case {
        double from, velocity, expected;
    } cases[] = {{0, 400, 20}, {190, 400, 200}, {5, -400, 0}, {50, -200, 40}};
    for (const auto& c : cases) {
        view->player()->seekToTime(c.from);
        runUntilIdle();
        ASSERT_TRUE(panWithVelocity(view, {100, 100}, {c.velocity, 0}, 10)) << c.from;
        EXPECT_EQ(view->panDirection(), 0);
        runUntilIdle();
        EXPECT_DOUBLE_EQ(view->player()->currentSeconds(), c.expected) << c.from << " " << c.velocity;
        EXPECT_EQ(view->player()->rate(), 1);
        view->player()->pause();
    }
}

TEST_F(XYPlayerViewTest, VerticalPansChangeBrightnessOnTheLeftAndVolumeOnTheRight) {
    auto view = player(clip(3));
    ready(*view);
    auto panel = XYBrightnessView::inWindow(*ui::Application::shared().keyWindow());
    ASSERT_TRUE(panel->superview());
    EXPECT_EQ(panel->alpha(), 0);
    const double brightness = ui::Screen::main().brightness();
    const double volume = ui::MPVolumeSlider::systemVolume();

    // Upwards on the left half: brighter by 10 × 500 / 10000, the volume untouched.
    ASSERT_TRUE(panWithVelocity(view, {50, 100}, {0, -500}, 10));
    EXPECT_EQ(view->panDirection(), 1);
    EXPECT_NEAR(ui::Screen::main().brightness(), brightness + 0.5, 1e-9);
    EXPECT_EQ(ui::MPVolumeSlider::systemVolume(), volume);
    EXPECT_EQ(panel->alpha(), 1);

    // Downwards on the right half: quieter, the brightness untouched.
    ASSERT_TRUE(panWithVelocity(view, {300, 100}, {0, 200}, 10));
    EXPECT_NEAR(ui::MPVolumeSlider::systemVolume(), volume - 0.2, 1e-9);
    EXPECT_NEAR(ui::Screen::main().brightness(), brightness + 0.5, 1e-9);

    // A pan begun on the control bar is not taken.
    EXPECT_FALSE(panWithVelocity(view, {50, kSide - 20}, {0, -500}, 10));
    EXPECT_NEAR(ui::Screen::main().brightness(), brightness + 0.5, 1e-9);
    EXPECT_TRUE(panWithVelocity(view, {50, kSide - 41}, {0, 500}, 1));
}

TEST_F(XYPlayerViewTest, TheBrightnessPanelCountsSquaresAndFadesThreeSecondsAfterItAppeared) {
    auto panel = XYBrightnessView::inWindow(*ui::Application::shared().keyWindow());
    struct Case {
        double brightness;
        int squares;
    } cases[] = {{0.07, 2}, {0, 1}, {1, 16}, {0.5, 8}};
    for (auto c : cases) {
        panel->updateLongView(c.brightness);
        EXPECT_EQ(panel->visibleSquares(), c.squares) << c.brightness;
    }
    ui::Screen::main().setBrightness(0.2);
    EXPECT_EQ(panel->alpha(), 1);
    advance(2s);
    ui::Screen::main().setBrightness(0.3);  // does not extend the time shown
    advance(1s);
    finishAnimations();
    EXPECT_EQ(panel->alpha(), 0);
    ui::Screen::main().setBrightness(0.07);
    EXPECT_EQ(panel->alpha(), 1);
    EXPECT_EQ(panel->visibleSquares(), 2);
}

// The picture is shown aspect-fit: in a player of another shape (the video post's player shrinks
// as its page scrolls) black bands lie beside it, and the lock button stays on the picture, 10
// points in from its left edge, never in a band.
TEST_F(XYPlayerViewTest, TheLockButtonStaysOnThePictureWhateverThePlayersShape) {
    struct Case {
        const char* name;
        int width, height;  // the clip's
        double playerHeight;
        double pictureLeft;  // in the player
    };
    for (const Case& c : {Case{"a square clip in a square player", 32, 32, kSide, 0},
                          Case{"a square clip in a shrunk player", 32, 32, 215, (kSide - 215) / 2},
                          Case{"a wide clip in a shrunk player", 64, 36, 215, 0},
                          Case{"a tall clip in a square player", 36, 64, kSide, (kSide - kSide * 36 / 64) / 2}}) {
        SCOPED_TRACE(c.name);
        const auto file = tempDir() / (std::string("clip-") + std::to_string(c.width) + "x" + std::to_string(c.height) + ".mov");
        media::ClipWriter::Options o;
        o.width = c.width;
        o.height = c.height;
        o.seconds = 2;
        o.tone = false;
        ASSERT_TRUE(media::ClipWriter::write(file, o));
        auto view = player("file://" + file.string());
        ready(*view);
        view->setFrame({0, 65, kSide, c.playerHeight});
        view->layoutIfNeeded();
        auto mask = controls(view);
        mask->layoutIfNeeded();
        const auto lock = mask->lockBtn()->frame();
        EXPECT_NEAR(lock.origin.x, c.pictureLeft + 10, 0.5);
        EXPECT_LE(lock.origin.x + lock.size.width, kSide - c.pictureLeft);
        EXPECT_GE(lock.origin.y, 0);
        EXPECT_LE(lock.origin.y + lock.size.height, c.playerHeight);
    }
}

TEST_F(XYPlayerViewTest, FullScreenTurnsTheDeviceAndTheLockOnlyUnlocks) {
    auto view = player(clip(3));
    ready(*view);
    auto mask = controls(view);
    ASSERT_TRUE(tap(mask->fullScreenBtn()));
    EXPECT_EQ(fnd::Device::orientation(), 3);
    EXPECT_TRUE(view->isFullScreen());
    EXPECT_TRUE(mask->fullScreenBtn()->isSelected());
    ASSERT_TRUE(tap(mask->fullScreenBtn()));
    EXPECT_EQ(fnd::Device::orientation(), 1);
    EXPECT_FALSE(view->isFullScreen());

    ASSERT_TRUE(tap(mask->fullScreenBtn()));
    ASSERT_TRUE(tap(mask->lockBtn()));
    EXPECT_TRUE(view->isLocked());
    // Locked: turning the device changes nothing of the player.
    fnd::Device::setOrientation(1);
    EXPECT_TRUE(view->isFullScreen());
    fnd::Device::setOrientation(3);
    ASSERT_TRUE(tap(mask->fullScreenBtn()));
    EXPECT_FALSE(view->isLocked());
    EXPECT_FALSE(mask->lockBtn()->isSelected());
    EXPECT_EQ(fnd::Device::orientation(), 1);
}

TEST_F(XYPlayerViewTest, TheEndRewindsToPortraitAndTheAppsActivityPausesAndResumes) {
    auto view = player(clip(2));
    ready(*view);
    view->playByHost();
    fnd::NotificationCenter::defaultCenter().post(ui::Application::kWillResignActiveNotification);
    EXPECT_EQ(view->player()->rate(), 0);
    EXPECT_EQ(view->state(), XYPlayerView::kPause);
    EXPECT_FALSE(controls(view)->startBtn()->isSelected());
    fnd::NotificationCenter::defaultCenter().post(ui::Application::kDidBecomeActiveNotification);
    EXPECT_EQ(view->player()->rate(), 1);
    EXPECT_EQ(view->state(), XYPlayerView::kPlaying);

    ASSERT_TRUE(tap(controls(view)->fullScreenBtn()));
    EXPECT_EQ(fnd::Device::orientation(), 3);
    finishAnimations();
    view->hideMaskView();
    finishAnimations();
    EXPECT_FALSE(view->isMaskShowing());
    for (int step = 0; step < 30 && view->state() != XYPlayerView::kStopped; ++step) {
        advance(100ms);
        runUntilIdle();
    }
    EXPECT_EQ(view->state(), XYPlayerView::kStopped);
    // The controls show the rewind at once, as the picture does.
    EXPECT_EQ(controls(view)->currentTimeLabel()->text(), "00:00");
    EXPECT_DOUBLE_EQ(controls(view)->videoSlider()->value(), 0);
    EXPECT_EQ(fnd::Device::orientation(), 1);
    EXPECT_DOUBLE_EQ(view->player()->currentSeconds(), 0);
    EXPECT_EQ(view->player()->rate(), 0);
    EXPECT_FALSE(controls(view)->startBtn()->isSelected());
    finishAnimations();
    EXPECT_TRUE(view->isMaskShowing());
    EXPECT_EQ(controls(view)->alpha(), 1);
}

TEST_F(XYPlayerViewTest, AClipShorterThanASecondLeavesTheProgressAlone) {
    auto view = player(clip(0.5));
    ready(*view);
    controls(view)->videoSlider()->setValue(0.3);
    controls(view)->currentTimeLabel()->setText("--");
    view->playByHost();
    advance(1s);
    EXPECT_DOUBLE_EQ(controls(view)->videoSlider()->value(), 0.3);
    EXPECT_TRUE(isShown(view, "--"));
}

}  // namespace
}  // namespace zarv::test
