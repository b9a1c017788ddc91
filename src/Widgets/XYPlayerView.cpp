/*
 * Plays one video inline and turns touches, device turns, application activity and the item's own
 * notices into player calls, overlay updates and a state number. setupXYPlayer makes an idle view,
 * and setVideoURL then builds the item, player, layer and overlay and connects every callback, so
 * most handlers rely on it having run. Slider drags and horizontal pans share one path: pause,
 * stop the progress timer, show a time hint, then seek and resume in endSlideTheVideo.
 * isPauseByUser_ decides whether a delayed step may start playback, and isMaskShowing_ decides
 * whether the overlay may be shown, hidden or timed. Callbacks are bound weakly to the view.
 */
#include "Widgets/XYPlayerView.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "Core/AppEnvironment.h"
#include "Core/ShellRoutes.h"
#include "Widgets/LabelOptions.h"
#include "foundation/BindWeak.h"
#include "foundation/Device.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/Screen.h"
#include "ui/VolumeView.h"

namespace zarv {

namespace {

using namespace std::chrono_literals;

std::string minutesSeconds(int64_t seconds) {
    char text[32];
    // Minutes are not carried into hours: 65 gives 01:05 and 3725 gives 62:05. The casts match the
    // type that %lld expects.
    std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(seconds / 60), static_cast<long long>(seconds % 60));
    return text;
}

// With the mark >>, 47 seconds into a 95 second video reads ">> 00:47 / 01:35". The mark may be
// empty when there is no direction to show.
std::string seekHint(const std::string& mark, const std::string& time, const std::string& total) {
    return mark + " " + time + " / " + total;
}

// Searching backwards from position 0 can match only at the start, so this is a prefix test. It is
// case-sensitive.
bool isFileURL(const std::string& url) { return url.rfind("file:", 0) == 0; }

}  // namespace

std::shared_ptr<XYPlayerView> XYPlayerView::setupXYPlayer(std::shared_ptr<AppEnvironment> environment) {
    auto view = std::make_shared<XYPlayerView>();
    // Set before unLockTheScreen below, which reaches the shell routes through it.
    view->environment_ = std::move(environment);
    view->setBackgroundColor(ui::Color::black());
    view->horizontalLabel_ = kitLabel(*view, {.frame = {0, 0, 150, 33}, .size = 15, .color = ui::Color::white(),
                                              .alignment = ui::TextAlignment::Center,
                                              .background = ui::Color::rgba(0, 0, 0, 0.35),
                                              .id = "video.seekTime"});
    // Hidden until a slider drag or a horizontal pan has a time to show.
    view->horizontalLabel_->setHidden(true);
    view->activity_ = std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::WhiteLarge);
    view->activity_->setAccessibilityIdentifier("video.spinner");
    view->activity_->setFrame({0, 0, 37, 37});
    view->activity_->setHidesWhenStopped(true);
    view->addSubview(view->activity_);
    // There is no overlay yet, so this takes the branch that just clears isLocked_, after
    // releasing the shell's lock and asking for orientation 1.
    view->unLockTheScreen();
    view->setState(kStopped);
    return view;
}

XYPlayerView::XYPlayerView() = default;

XYPlayerView::~XYPlayerView() {
    // The item is shared and may outlive the view, so its observer is taken off here. An id of 0
    // means none was registered.
    if (playerItem_ && itemObserver_) playerItem_->removeObserver(itemObserver_);
}

void XYPlayerView::setState(int state) {
    state_ = state;
    // Every state except kBuffering ends the spinner. The reverse does not hold: entering
    // kBuffering does not start it, so callers that want it call startAnimating themselves.
    if (state != kBuffering && activity_) activity_->stopAnimating();
}

void XYPlayerView::setVideoURL(const std::string& url) {
    // A second address is ignored: the observers, actions and recognizers below are meant to be
    // attached once.
    if (player_) return;
    // 1. The item, the player and the layer under everything.
    playerItem_ = media::AVPlayerItem::playerItemWithURL(url);
    player_ = media::AVPlayer::playerWithPlayerItem(playerItem_);
    playerLayer_ = media::PlayerLayer::playerLayerWithPlayer(player_);
    playerLayer_->setFrame(bounds());
    // Index 0 puts the video beneath the hint label and the spinner that setupXYPlayer added. The
    // overlay then goes directly above the video, so those two stay on top of it as well.
    insertSubview(playerLayer_, 0);
    setClipsToBounds(true);

    // 2. The overlay, over the whole view.
    maskView_ = XYPlayerMaskView::setupPlayerMaskView();
    maskView_->setAccessibilityIdentifier("video.controls");
    maskView_->setFrame(bounds());
    insertSubviewAbove(maskView_, playerLayer_);

    // 3. Not started yet: the start button waits for the user.
    const bool playing = player_->rate() == 1;
    // A selected start button stands for playing. isPauseByUser_ starts as its opposite, so the
    // buffering wait cannot start a video that nobody has started.
    maskView_->startBtn()->setSelected(playing);
    isPauseByUser_ = !playing;

    // 4. The end of the item and the application's activity.
    observeEndAndActivity();

    // 5. The controls.
    wireControls();

    // 6. The item's values.
    itemObserver_ = playerItem_->addObserver(
        fnd::bindWeak(this, [](XYPlayerView& self, media::AVPlayerItem::Key key) { self.observeItem(key); }));

    // 7. A file is here at once; anything else buffers first.
    isLocalVideo_ = isFileURL(url);
    // For a file this already counts as kPlaying although play() has not been called; the state
    // describes readiness here, not movement.
    setState(isLocalVideo_ ? kPlaying : kBuffering);

    // 8. The controls show, then fade.
    isMaskShowing_ = true;
    // Returns without a timer unless isMaskShowing_ is true, so the flag has to be set first.
    autoFadeOutControlBar();

    // 9. The progress timer.
    if (!timer_.isRunning() && !timerStopped_) restartProgressTimer();

    // 10.-12. The device's rotation, taps, the system volume.
    followDeviceAndTouches();

    // 13. Spin until something is shown.
    activity_->startAnimating();
    setNeedsLayout();
}

void XYPlayerView::observeEndAndActivity() {
    // The player's and the device's notices come from the platform, on its own centre.
    auto& centre = fnd::NotificationCenter::defaultCenter();
    // The item is passed as the notice's object, so the end of another player's item does not
    // rewind this one.
    endObserver_ = centre.addObserver(media::AVPlayer::kDidPlayToEndTimeNotification,
                                      fnd::bindWeak(this, [](XYPlayerView& self, const fnd::Notification&) { self.moviePlayDidEnd(); }),
                                      playerItem_.get());
    resignObserver_ = centre.addObserver(ui::Application::kWillResignActiveNotification,
                                         fnd::bindWeak(this, [](XYPlayerView& self, const fnd::Notification&) { self.appDidEnterBackground(); }));
    activeObserver_ = centre.addObserver(ui::Application::kDidBecomeActiveNotification,
                                         fnd::bindWeak(this, [](XYPlayerView& self, const fnd::Notification&) { self.appDidEnterPlayGround(); }));
}

void XYPlayerView::wireControls() {
    auto slider = maskView_->videoSlider();
    // A drag runs in three steps: touch down stops the fade and progress timers, value changes
    // pause the player and preview the time, and the release seeks and restarts what was stopped.
    slider->addAction(ui::TouchDown, fnd::bindWeak(this, [](XYPlayerView& self, ui::Control&) { self.progressSliderTouchBegan(); }));
    slider->addAction(ui::ValueChanged, fnd::bindWeak(this, [](XYPlayerView& self, ui::Control& c) {
                          self.progressSliderValueChanged(static_cast<ui::Slider&>(c));
                      }));
    // All three ways a touch can finish lead to the same handler; otherwise a drag released
    // outside the slider would leave the player paused and the progress timer stopped.
    slider->addAction(ui::TouchUpInside | ui::TouchUpOutside | ui::TouchCancel,
                      fnd::bindWeak(this, [](XYPlayerView& self, ui::Control& c) { self.progressSliderTouchEnded(static_cast<ui::Slider&>(c)); }));
    maskView_->startBtn()->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](XYPlayerView& self, ui::Control& c) {
                                         self.startAction(static_cast<ui::Button&>(c));
                                     }));
    maskView_->fullScreenBtn()->addAction(ui::TouchUpInside,
                                          fnd::bindWeak(this, [](XYPlayerView& self, ui::Control&) { self.fullScreenAction(); }));
    maskView_->lockBtn()->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](XYPlayerView& self, ui::Control& c) {
                                        self.lockScreenAction(static_cast<ui::Button&>(c));
                                    }));
}

void XYPlayerView::followDeviceAndTouches() {
    // The device's rotation.
    auto& centre = fnd::NotificationCenter::defaultCenter();
    fnd::Device::beginGeneratingDeviceOrientationNotifications();
    orientationObserver_ = centre.addObserver(fnd::Device::kOrientationDidChangeNotification,
                                              fnd::bindWeak(this, [](XYPlayerView& self, const fnd::Notification&) {
                                                  self.onDeviceOrientationChange();
                                              }));
    // Called once by hand so that isFullScreen_ and the button match the present orientation
    // before the first change arrives.
    onDeviceOrientationChange();

    // Taps show and hide the controls.
    tap_ = std::make_shared<ui::TapGestureRecognizer>(fnd::bindWeak(this, [](XYPlayerView& self, ui::GestureRecognizer& g) { self.tapAction(g); }));
    addGestureRecognizer(tap_);

    // The system volume, and the playback audio category.
    volumeView_ = ui::VolumeView::create();
    // The slider is found by its class name among the volume view's subviews. If there is none,
    // volumeViewSlider_ stays null and verticalMoved skips the volume.
    for (const auto& sub : volumeView_->subviews())
        if (sub->className() == "MPVolumeSlider") {
            volumeViewSlider_ = std::dynamic_pointer_cast<ui::Slider>(sub);
            break;
        }
    media::AVPlayer::setAudioCategory("AVAudioSessionCategoryPlayback");
}

void XYPlayerView::playByHost() {
    // Before setVideoURL there is neither a player nor an overlay to act on.
    if (!player_) return;
    isPauseByUser_ = false;
    maskView_->startBtn()->setSelected(true);
    player_->play();
}

void XYPlayerView::observeItem(media::AVPlayerItem::Key key) {
    using Key = media::AVPlayerItem::Key;
    switch (key) {
    case Key::Status:
        if (player_->status() == media::AVPlayer::StatusReadyToPlay) {
            // Ends the spinner but does not start playback; that is left to the start button or
            // the host.
            setState(kPlaying);
            if (const auto& item = player_->currentItem())
                maskView_->setPictureSize({static_cast<double>(item->presentationWidth()), static_cast<double>(item->presentationHeight())});
            // The status can be reported more than once, and a second recognizer would apply each
            // pan twice. Creating it only here also means there is no panning before the item is
            // ready.
            if (!pan_) {
                pan_ = std::make_shared<ui::PanGestureRecognizer>(
                    fnd::bindWeak(this, [](XYPlayerView& self, ui::GestureRecognizer& g) { self.panDirection(g); }));
                // Touches on the control bar do not start a pan.
                pan_->setShouldReceiveTouch(fnd::bindWeak(this, [](XYPlayerView& self, ui::GestureRecognizer&, ui::Point p) {
                    // In a view 240 high, touches down to y 200 may start a pan; the lowest 40
                    // belong to the bar, whose slider needs its own drags.
                    return p.y <= self.bounds().height() - kBottomBar;
                }));
                addGestureRecognizer(pan_);
            }
        } else if (player_->status() == media::AVPlayer::StatusFailed) {
            // Nothing will come: the spinner stops.
            setState(kStopped);
        }
        break;
    case Key::LoadedTimeRanges: {
        const auto ranges = playerItem_->loadedTimeRanges();
        const double total = playerItem_->duration().seconds();
        // Only the first range is used, and its end is taken as a share of the whole: a range
        // starting at 10 and lasting 20 in a 120 second video gives 0.25. The total test avoids
        // dividing by a duration that is not known yet.
        if (!ranges.empty() && total > 0)
            maskView_->progressView()->setProgress((ranges[0].start.seconds() + ranges[0].duration.seconds()) / total);
        break;
    }
    case Key::PlaybackBufferEmpty:
        if (playerItem_->isPlaybackBufferEmpty()) {
            setState(kBuffering);
            bufferingSomeSecond();
        }
        break;
    case Key::PlaybackLikelyToKeepUp:
        // Changes the state and stops the spinner only. Resuming the paused player is the work of
        // the wait in bufferingSomeSecond.
        if (playerItem_->isPlaybackLikelyToKeepUp()) setState(kPlaying);
        break;
    }
}

// Holds the player for a second so that data can gather, plays, and repeats while the item is
// still unlikely to keep up. The spinner is started before the isBuffering_ test, so a repeated
// notice shows it again without adding a second wait.
void XYPlayerView::bufferingSomeSecond() {
    activity_->startAnimating();
    if (isBuffering_) return;
    isBuffering_ = true;
    player_->pause();
    fnd::RunLoop::main().after(1s, buffering_.start()(fnd::bindWeak(this, [](XYPlayerView& self) {
        // A pause made during the wait wins: the wait ends without playing, and clearing the flag
        // lets a later empty buffer begin a new one.
        if (self.isPauseByUser_) {
            self.isBuffering_ = false;
            return;
        }
        self.player_->play();
        // Must be cleared before the call below, which would otherwise return at its isBuffering_
        // test and end the retries.
        self.isBuffering_ = false;
        if (!self.playerItem_->isPlaybackLikelyToKeepUp()) self.bufferingSomeSecond();
    })));
}

void XYPlayerView::playerTimerAction() {
    if (!playerItem_) return;
    const auto duration = playerItem_->duration();
    // A timescale of 0 means the duration is not usable yet, and it would be the divisor on the
    // next line.
    if (duration.timescale == 0) return;
    // Integer division drops the fraction: a value of 5700 at a timescale of 600 is 9 seconds, not
    // 9.5.
    const int64_t total = duration.value / duration.timescale;
    // A clip under a second has no whole-second length to show progress against.
    if (total == 0) return;
    auto slider = maskView_->videoSlider();
    slider->setMaximumValue(1);
    // The slider runs from 0 to 1, so 30 seconds into a 120 second video is 0.25. The drag
    // handlers multiply by the duration to get back to seconds.
    slider->setValue(player_->currentSeconds() / double(total));
    maskView_->currentTimeLabel()->setText(minutesSeconds(static_cast<int64_t>(player_->currentSeconds())));
    maskView_->totalTimeLabel()->setText(minutesSeconds(total));
}

void XYPlayerView::stopProgressTimer() {
    // timerStopped_ is set only when a running timer was stopped here. After the host's
    // invalidateTimer the flag stays false, so the end of a drag or pan does not bring the timer
    // back.
    if (!timer_.isRunning()) return;
    timer_.stop();
    timerStopped_ = true;
}

void XYPlayerView::restartProgressTimer() {
    timerStopped_ = false;
    timer_ = fnd::RunLoop::main().scheduleTimer(1s, true, fnd::bindWeak(this, [](XYPlayerView& self, fnd::Timer&) {
                                                    self.playerTimerAction();
                                                }));
}

// Controls.

void XYPlayerView::cancelAutoFadeOutControlBar() { fadeTimer_.stop(); }

void XYPlayerView::autoFadeOutControlBar() {
    // Callers that fade the overlay in must wait for the flag, which is why animateShow calls this
    // from its completion.
    if (!isMaskShowing_) return;
    fadeTimer_ = fnd::RunLoop::main().scheduleTimer(std::chrono::duration_cast<fnd::Duration>(std::chrono::duration<double>(kControlsSeconds)),
                                                    false, fnd::bindWeak(this, [](XYPlayerView& self, fnd::Timer&) { self.hideMaskView(); }));
}

void XYPlayerView::animateShow() {
    // Does nothing while the overlay counts as shown. Callers that need it visible and its fade
    // timer renewed in any case clear isMaskShowing_ first.
    if (isMaskShowing_ || !maskView_) return;
    ui::Animation::animateWithDuration(
        0.5, fnd::bindWeak(this, [](XYPlayerView& self) {
            self.maskView_->setAlpha(1);
            ui::Application::shared().setStatusBarHidden(false, true);
        }),
        fnd::bindWeak(this, [](XYPlayerView& self, bool) {
            // The flag changes when the 0.5 second fade is over, not when it starts, so until then
            // hideMaskView returns early.
            self.isMaskShowing_ = true;
            self.autoFadeOutControlBar();
        }));
}

void XYPlayerView::hideMaskView() {
    if (!isMaskShowing_ || !maskView_) return;
    ui::Animation::animateWithDuration(
        0.5, fnd::bindWeak(this, [](XYPlayerView& self) {
            self.maskView_->setAlpha(0);
            // The status bar goes away with the controls in full screen only; animateShow brings
            // it back in either case.
            if (self.isFullScreen_) ui::Application::shared().setStatusBarHidden(true, true);
        }),
        fnd::bindWeak(this, [](XYPlayerView& self, bool) { self.isMaskShowing_ = false; }));
}

void XYPlayerView::tapAction(ui::GestureRecognizer& tap) {
    if (tap.state() != ui::GestureState::Ended) return;
    if (isMaskShowing_) hideMaskView();
    else animateShow();
}

void XYPlayerView::startAction(ui::Button& button) {
    // The button is flipped first and the rest follows from its new state, so icon, isPauseByUser_
    // and player agree.
    button.setSelected(!button.isSelected());
    isPauseByUser_ = !button.isSelected();
    if (button.isSelected()) {
        player_->play();
        setState(kPlaying);
    } else {
        player_->pause();
        setState(kPause);
    }
}

void XYPlayerView::progressSliderTouchBegan() {
    // Without this the overlay could fade under the finger, and a progress tick would pull the
    // slider back to the playing position.
    cancelAutoFadeOutControlBar();
    stopProgressTimer();
}

void XYPlayerView::progressSliderValueChanged(ui::Slider& slider) {
    const double value = slider.value();
    const std::string mark = value > sliderLastValue_ ? ">>" : value < sliderLastValue_ ? "<<" : "";
    // Stored before the readiness test, so the next direction mark compares with the latest
    // position: 0.30 after 0.25 shows >>, and 0.25 after 0.30 shows <<.
    sliderLastValue_ = value;
    if (player_->status() != media::AVPlayer::StatusReadyToPlay) return;
    player_->pause();
    const auto duration = playerItem_->duration();
    const double total = duration.seconds();
    // Rounded down to whole seconds as the release does, so the preview matches the seek: 0.5 of
    // 95 seconds is 47.
    const auto dragged = static_cast<int64_t>(std::floor(total * value));
    maskView_->currentTimeLabel()->setText(minutesSeconds(dragged));
    horizontalLabel_->setHidden(false);
    horizontalLabel_->setText(seekHint(mark, minutesSeconds(dragged), minutesSeconds(static_cast<int64_t>(total))));
}

void XYPlayerView::progressSliderTouchEnded(ui::Slider& slider) {
    if (timerStopped_) restartProgressTimer();
    hideHorizontalLabelLater();
    maskView_->startBtn()->setSelected(true);
    // Cleared before the seek, because its completion plays only if the user has not paused.
    // Releasing the slider therefore resumes even a video that was paused before the drag.
    isPauseByUser_ = false;
    autoFadeOutControlBar();
    const double total = playerItem_->duration().seconds();
    endSlideTheVideo(std::floor(total * slider.value()));
}

void XYPlayerView::hideHorizontalLabelLater() {
    hideLabelTimer_ = fnd::RunLoop::main().scheduleTimer(1s, false, fnd::bindWeak(this, [](XYPlayerView& self, fnd::Timer&) {
                                                             self.horizontalLabel_->setHidden(true);
                                                         }));
}

void XYPlayerView::endSlideTheVideo(double seconds) {
    player_->seekToTime(seconds, fnd::bindWeak(this, [](XYPlayerView& self, bool) {
                            // The seek finishes later; a pause pressed in the meantime is
                            // respected.
                            if (self.isPauseByUser_) return;
                            self.player_->play();
                            // A failed item has nothing to buffer: its spinner stays stopped.
                            if (!self.playerItem_->isPlaybackLikelyToKeepUp() && !self.isLocalVideo_ &&
                                self.player_->status() != media::AVPlayer::StatusFailed) {
                                // Reached for a stream that has not enough data at the new
                                // position. A local file skips this, since it has nothing to
                                // download.
                                self.setState(kBuffering);
                                self.activity_->startAnimating();
                            }
                        }));
}

// Pans.

void XYPlayerView::panDirection(ui::GestureRecognizer& recognizer) {
    auto& pan = static_cast<ui::PanGestureRecognizer&>(recognizer);
    const ui::Point location = pan.location();
    const ui::Point velocity = pan.velocity();
    switch (pan.state()) {
    case ui::GestureState::Began: {
        const double x = std::fabs(velocity.x), y = std::fabs(velocity.y);
        // The faster axis at the start fixes the meaning of the whole pan: a velocity of (300,
        // -80) seeks, (50, -400) changes volume or brightness. Later changes of direction do not
        // switch it.
        if (x > y) {
            panDirection_ = 0;
            horizontalLabel_->setHidden(false);
            // The pan counts from the present whole second, and horizontalMoved adds to it while
            // the player is paused.
            sumTime_ = std::floor(player_->currentSeconds());
            player_->pause();
            stopProgressTimer();
        } else if (x < y) {
            panDirection_ = 1;
            // The side is decided once, at the start, so drifting over the middle does not switch
            // from brightness to volume. In a view 400 wide, x 250 means volume.
            isVolume_ = location.x > bounds().width() / 2;
        }
        break;
    }
    case ui::GestureState::Changed:
        if (panDirection_ == 1) verticalMoved(velocity.y);
        else horizontalMoved(velocity.x);
        break;
    case ui::GestureState::Ended:
        if (panDirection_ == 1) {
            isVolume_ = false;
            hideHorizontalLabelLater();
        } else {
            player_->play();
            if (timerStopped_) restartProgressTimer();
            hideHorizontalLabelLater();
            maskView_->startBtn()->setSelected(true);
            // As after a slider drag, this has to precede the seek so that its completion resumes
            // playback.
            isPauseByUser_ = false;
            endSlideTheVideo(std::floor(sumTime_));
            sumTime_ = 0;
        }
        break;
    default: break;
    }
}

void XYPlayerView::verticalMoved(double velocity) {
    if (isVolume_) {
        // Upward movement has a negative velocity, so the negative divisor makes it raise the
        // level: -500 adds 0.05 for each change reported.
        if (volumeViewSlider_) volumeViewSlider_->setValue(volumeViewSlider_->value() + velocity / -10000);
        return;
    }
    ui::Screen::main().setBrightness(ui::Screen::main().brightness() + velocity / -10000);
}

void XYPlayerView::horizontalMoved(double velocity) {
    const std::string mark = velocity < 0 ? "<<" : velocity > 0 ? ">>" : "";
    // The step depends on speed, not distance: a velocity of 400 adds 2 seconds for each change
    // reported, so a quick swipe covers more of the video.
    sumTime_ += velocity / 200;
    const double total = playerItem_->duration().seconds();
    // Keeps the target within the video: with a total of 120, 121 becomes 120 and -2 becomes 0.
    if (sumTime_ > total) sumTime_ = total;
    if (sumTime_ < 0) sumTime_ = 0;
    horizontalLabel_->setText(seekHint(mark, durationStringWithTime(static_cast<int64_t>(sumTime_)),
                                       durationStringWithTime(static_cast<int64_t>(total))));
}

std::string XYPlayerView::durationStringWithTime(int64_t seconds) { return minutesSeconds(seconds); }

// Rotation and the lock.

void XYPlayerView::onDeviceOrientationChange() {
    // While locked, a turn leaves the button alone and counts as full screen whatever the new
    // orientation is.
    if (isLocked_) {
        isFullScreen_ = true;
        return;
    }
    if (!maskView_) return;
    // Only records what the device reports. Orientations other than 1 to 4 keep the previous
    // full-screen value.
    switch (fnd::Device::orientation()) {
    case 1:
        maskView_->fullScreenBtn()->setSelected(false);
        isFullScreen_ = false;
        break;
    case 2:
    case 3:
    case 4:
        maskView_->fullScreenBtn()->setSelected(true);
        isFullScreen_ = true;
        break;
    default: break;
    }
}

void XYPlayerView::fullScreenAction() {
    // While locked, the first press only unlocks, which also asks for orientation 1; it does not
    // go on to the switch.
    if (isLocked_) {
        unLockTheScreen();
        return;
    }
    // Asks for the opposite kind of orientation and leaves isFullScreen_ alone; the flag and the
    // button follow in onDeviceOrientationChange when the change is announced.
    switch (fnd::Device::orientation()) {
    case 1: interfaceOrientation(3); break;
    case 2:
    case 3:
    case 4: interfaceOrientation(1); break;
    default: break;
    }
}

void XYPlayerView::setLockScreen(bool locked) {
    environment_->shellRoutes().setLockScreen(locked);
}

void XYPlayerView::lockScreenAction(ui::Button& button) {
    button.setSelected(!button.isSelected());
    // The button's selected state is the source; isLocked_ and the shell's lock copy it.
    isLocked_ = button.isSelected();
    setLockScreen(button.isSelected());
}

void XYPlayerView::unLockTheScreen() {
    setLockScreen(false);
    // This flips the lock button instead of clearing it, so once an overlay exists the call
    // expects the lock to be on, as fullScreenAction checks before calling.
    if (maskView_) lockScreenAction(*maskView_->lockBtn());
    else isLocked_ = false;
    interfaceOrientation(1);
}

void XYPlayerView::interfaceOrientation(int orientation) { fnd::Device::setOrientation(orientation); }

void XYPlayerView::moviePlayDidEnd() {
    setState(kStopped);
    // Cleared so that animateShow runs even if the controls were already visible, which also
    // renews their fade timer.
    isMaskShowing_ = false;
    animateShow();
    setLockScreen(false);
    interfaceOrientation(1);
    player_->seekToTime(0);
    player_->pause();
    maskView_->startBtn()->setSelected(false);
    // The time and the slider show the rewind with the picture, not a second later.
    playerTimerAction();
}

void XYPlayerView::appDidEnterBackground() {
    player_->pause();
    // isPauseByUser_ is deliberately left unchanged here: appDidEnterPlayGround reads it to tell
    // this pause from one the user made.
    maskView_->startBtn()->setSelected(false);
    setState(kPause);
    cancelAutoFadeOutControlBar();
}

void XYPlayerView::appDidEnterPlayGround() {
    // Makes the controls come back on every return; appDidEnterBackground cancelled their fade
    // timer, and animateShow starts it again.
    isMaskShowing_ = false;
    animateShow();
    // A video the user had paused, or never started, stays paused on return.
    if (isPauseByUser_) return;
    setState(kPlaying);
    maskView_->startBtn()->setSelected(true);
    isPauseByUser_ = false;
    player_->play();
}

void XYPlayerView::layoutSubviews() {
    const auto b = bounds();
    if (playerLayer_) playerLayer_->setFrame(b);
    if (maskView_) maskView_->setFrame(b);
    // The label and the spinner are used without a null test because setupXYPlayer creates both
    // before the view is handed out.
    horizontalLabel_->setCenter({b.width() / 2, b.height() / 2});
    activity_->setCenter({b.width() / 2, b.height() / 2});
    if (!maskView_) return;
    // Each layout, such as the one after a turn, shows the controls again and restarts their fade
    // time once the animation is done.
    isMaskShowing_ = false;
    animateShow();
}

}  // namespace zarv
