/*
 * Wraps a media player in a page that is presented and dismisses itself. Settings go to the player
 * as soon as they are set, even before the view loads; loadView() then puts the player's view on
 * black and sets up the two triggers for close(), the finish notification and the left edge swipe.
 * Appearing starts playback and disappearing stops it.
 */
#include "ui/MoviePlayerViewController.h"

#include "foundation/BindWeak.h"
#include "foundation/NotificationCenter.h"
#include "ui/Screen.h"
#include "ui/ScreenEdgePanGestureRecognizer.h"
#include "ui/View.h"

namespace ui {

namespace {

media::MovieControlStyle controlsOf(MoviePlayerViewController::ControlStyle style) {
    switch (style) {
    case MoviePlayerViewController::ControlStyle::None: return media::MovieControlStyle::None;
    case MoviePlayerViewController::ControlStyle::Embedded: return media::MovieControlStyle::Embedded;
    // Leaves the switch for the last return, which also covers a value outside the enum.
    case MoviePlayerViewController::ControlStyle::Fullscreen: break;
    }
    return media::MovieControlStyle::Fullscreen;
}

ContentMode contentModeOf(MoviePlayerViewController::ScalingMode mode) {
    switch (mode) {
    case MoviePlayerViewController::ScalingMode::None: return ContentMode::Center;
    case MoviePlayerViewController::ScalingMode::AspectFill: return ContentMode::ScaleAspectFill;
    case MoviePlayerViewController::ScalingMode::Fill: return ContentMode::ScaleToFill;
    case MoviePlayerViewController::ScalingMode::AspectFit: break;
    }
    return ContentMode::ScaleAspectFit;
}

}  // namespace

MoviePlayerViewController::MoviePlayerViewController() : player_(media::MoviePlayer::create()) {
    player_->setControlStyle(controlsOf(controlStyle_));
    player_->setScalingMode(contentModeOf(scalingMode_));
}

MoviePlayerViewController::~MoviePlayerViewController() {
    // The observer goes first, so that a notification posted during stop() finds none here.
    finishObserver_ = {};
    player_->stop();
}

void MoviePlayerViewController::loadView() {
    auto view = std::make_shared<View>(Screen::main().bounds());
    view->setBackgroundColor(Color::black());
    player_->view()->setFrame(view->bounds());
    view->addSubview(player_->view());
    // Bound weakly: the controller holds the view and the view this recognizer, so a strong
    // reference back would keep all three alive. Only the lift decides: 80 points to the right
    // closes, 79 does nothing.
    auto swipe = std::make_shared<ScreenEdgePanGestureRecognizer>(fnd::bindWeak(this, [](MoviePlayerViewController& self, GestureRecognizer& g) {
        auto& pan = static_cast<PanGestureRecognizer&>(g);
        if (pan.state() == GestureState::Ended && pan.translation().x >= kCloseSwipe) self.close();
    }));
    swipe->setEdges(RectEdgeLeft);
    view->addGestureRecognizer(swipe);
    setView(view);
    // Limited to this player, so the end of another movie does not close this page.
    finishObserver_ = fnd::NotificationCenter::defaultCenter().addObserver(
        media::MoviePlayer::kPlaybackDidFinishNotification, fnd::bindWeak(this, &MoviePlayerViewController::playbackDidFinish),
        player_.get());
}

void MoviePlayerViewController::viewDidAppear(bool) {
    if (!contentURL_.empty()) player_->play();
}

void MoviePlayerViewController::viewWillDisappear(bool) {
    // Leaving ends the playback quietly; the page is closed already.
    player_->stop();
    prepared_ = false;
}

void MoviePlayerViewController::setContentURL(std::string url) {
    // Compared before the move below empties url. Setting the same address again keeps the
    // preparation.
    if (url != contentURL_) prepared_ = false;
    contentURL_ = std::move(url);
    if (player_->contentURL() != contentURL_) player_->setContentURL(contentURL_);
}

void MoviePlayerViewController::prepareToPlay() {
    // True once preparation was asked for, not when it is complete; with no address it is false
    // and the player is not called.
    prepared_ = !contentURL_.empty();
    if (prepared_) player_->prepareToPlay();
}

void MoviePlayerViewController::setControlStyle(ControlStyle s) {
    controlStyle_ = s;
    player_->setControlStyle(controlsOf(s));
}

void MoviePlayerViewController::setScalingMode(ScalingMode m) {
    scalingMode_ = m;
    player_->setScalingMode(contentModeOf(m));
}

void MoviePlayerViewController::playbackDidFinish(const fnd::Notification&) { close(); }

void MoviePlayerViewController::close() {
    // Only while it is shown: a page that was left already has nothing to close.
    if (!presentingViewController()) return;
    // Stopped before the dismissal, so the movie does not play on while the page leaves.
    player_->stop();
    dismissViewController(true);
}

}  // namespace ui
