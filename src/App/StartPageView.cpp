/*
 * Builds the launch view along one of two paths and takes it away again. The splash path picks a
 * picture, limits its duration and ends by a one-shot delay, the countdown, the skip button or a
 * tap, all meeting in clearSplashScreen. The movie path lays a player over a still picture; the
 * end of playback uncovers the picture, and a tap on it closes the view. Both paths leave through
 * fadeOutAndRemove. Callbacks hold the view weakly, so a late one does not keep it alive.
 */
#include "App/StartPageView.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "Core/AppEnvironment.h"
#include "Core/CacheManager.h"
#include "App/MainTabBarViewController.h"
#include "Core/QAVLoginUtil.h"
#include "Core/AuthorityCheckUtils.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/ViewOptions.h"
#include "Category/TimeStamp.h"
#include "Category/ViewAddition.h"
#include "foundation/BindWeak.h"
#include "foundation/Bundle.h"
#include "foundation/Files.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "media/MoviePlayer.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

// The prefix takes 7 bytes in UTF-8 and an int at most 11 characters, so 32 bytes are enough with
// the terminator.
std::string skipTitle(int n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "跳过 %d", n);
    return buf;
}

}  // namespace

StartPageView::StartPageView(ui::Rect frame) : ui::View(frame) {}

// The screens are built after make_shared rather than in the constructor, because their weak
// bindings to the view need it to have an owner first.
std::shared_ptr<StartPageView> StartPageView::newStartPageView() {
    auto view = std::make_shared<StartPageView>(ui::Screen::main().bounds());
    if (QAVLoginUtil::getFirstLoginState()) view->createMovieScreen();
    else view->createSplashScreen();
    return view;
}

void StartPageView::createSplashScreen() {
    auto defaults = currentEnvironment().defaults();
    // This call also sets `downloaded_`, which decides further down whether the splash gets its
    // controls.
    const ui::ImagePtr picture = splashPicture();

    splashShowing_ = true;
    const ui::Rect b = bounds();
    splashView_ = kitView(*this, {.frame = b});
    imageView_ = kitImageView(*splashView_, {.frame = {0, 0, b.width(), b.height()}, .image = picture,
                                             .background = ui::Color::black(), .id = "splash.picture"});
    // Lets the picture receive touches, which the tap recognizer added below depends on.
    imageView_->setUserInteractionEnabled(true);

    // The duration is the server's number (a stored one may come from an older version): at least a
    // second, at most the longest splash the launch information may ask for.
    delay_ = defaults->doubleForKey("FlashingDuration");
    // A stored 0 or 0.4 becomes 1 and 3 stays 3. A NaN also ends as 1, since its comparison with 1
    // is false.
    delay_ = delay_ >= 1 ? std::min(delay_, QAVLoginUtil::kMaxFlashingDuration) : 1.0;
    // Ends both kinds of splash on time and does not depend on the countdown timer, which only a
    // downloaded picture gets.
    fnd::afterMain(secondsDuration(delay_), fnd::bindWeak(this, &StartPageView::clearSplashScreen));

    // The bundled picture stops here: no skip button, no countdown and no jump, even if a jump
    // record is stored.
    if (!downloaded_) return;
    addSkipButton(b.width());

    timer_ = fnd::RunLoop::main().scheduleTimer(
        secondsDuration(1), true, fnd::bindWeak(this, [](StartPageView& self, fnd::Timer&) { self.skipBtnTimaDown(); }));

    const fnd::Value jump = defaults->objectForKey("FlashJumpMessage");
    if (jump.isDictionary()) {
        jumpMessage_ = jump;
        imageView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
            fnd::bindWeak(this, [](StartPageView& self, ui::GestureRecognizer&) { self.flashJumpAction(); })));
    }
}

// The splash picture the launch information stored, or the bundle's own when there is none.
ui::ImagePtr StartPageView::splashPicture() {
    auto defaults = currentEnvironment().defaults();
    ui::ImagePtr picture;
    const fnd::Value name = defaults->objectForKey("FlashImagePathStr");
    if (name.isString() && !name.stringValue().empty()) {
        // The name comes from the server: it must stay inside the splash folder.
        if (auto path = fnd::Files::safeJoinName(CacheManager::flashImageFolder(), name.stringValue()))
            picture = ui::Image::fromFile(*path);
    }
    // Must be set before the fallback below fills `picture`, or a bundled picture would count as
    // downloaded. A stored file that yields no image also lands in the fallback.
    downloaded_ = picture != nullptr;
    if (!picture)
        picture = ui::Image::named(ui::Screen::main().bounds().height() > 500 ? "default-736h@3x.png" : "default@2x.png");
    return picture;
}

// "跳过" with the seconds left, over the top right corner of a downloaded splash.
void StartPageView::addSkipButton(double W) {
    // On a width of 375 the button spans 315 to 360, leaving 15 at the right. The cast cuts the
    // fraction, so 3.7 starts as 3.
    skipButton_ = kitButton(*splashView_, {.frame = {W - 60, 30, 45, 25}, .title = skipTitle(static_cast<int>(delay_)),
                                           .titleColor = ui::Color::rgba(0.8, 0.8, 0.8, 0.2), .size = 10,
                                           .background = ui::Color::rgba(0, 0, 0, 0.1), .cornerRadius = 10, .clips = true,
                                           .action = fnd::bindWeak(this, &StartPageView::clearSplashScreen), .id = "splash.skip"});
    skipButton_->setAlpha(0.5);
}

// Shows the value from before the decrement. With a delay of 3 the button starts at 3 and the
// ticks show 3, 2, 1; only a fourth tick would fall below 0 and clear, and the one-shot delay is
// due before that.
void StartPageView::skipBtnTimaDown() {
    const int shown = static_cast<int>(delay_);
    delay_ -= 1;
    if (skipButton_) skipButton_->setTitle(skipTitle(shown));
    if (delay_ < 0) clearSplashScreen();
}

void StartPageView::clearSplashScreen() {
    // Several triggers can arrive for one splash, for example a skip followed by the delay running
    // out; the flag lets only the first start the fade and stop the timer.
    if (splashShowing_) {
        splashShowing_ = false;
        timer_.stop();
        if (skipButton_) skipButton_->setAlpha(0);
        fadeOutAndRemove(splashView_, 1.0, [] { AuthorityCheckUtils::pushNotificationCheck(currentEnvironment()); });
    }
    waitRegisterUserNotification();
}

// The recognizer is attached only after `jumpMessage_` has been filled. The notice is posted as
// the fade starts, without waiting for it to end.
void StartPageView::flashJumpAction() {
    clearSplashScreen();
    currentEnvironment().notifications().post(FlashJumpNotification, {}, jumpMessage_);
}

void StartPageView::createMovieScreen() {
    const ui::Rect b = bounds();
    movieView_ = kitView(*this, {.frame = b});
    // Added before the player's view, so it lies beneath the movie and can be tapped once that
    // view is removed.
    stillButton_ = kitButton(*movieView_, {.frame = b, .background = ui::Color::red(),
                                           .action = fnd::bindWeak(this, &StartPageView::clearMovieScreen), .id = "splash.poster"});
    stillButton_->setBackgroundImage(ui::Image::named(kStillPicture));

    // The movie plays over the still picture; a movie that cannot be played ends at once.
    moviePlayer_ = media::MoviePlayer::create();
    moviePlayer_->setContentURL(fnd::Bundle::main().pathForResource(kMovieName, kMovieType));
    moviePlayer_->setControlStyle(media::MoviePlayer::ControlStyle::None);
    moviePlayer_->view()->setFrame(b);
    movieView_->addSubview(moviePlayer_->view());
    // Registered before play(), so a movie that fails at once is still noticed. Passing the player
    // as the sender limits this to its own notices.
    movieObserver_ = currentEnvironment().notifications().addObserver(
        media::MoviePlayer::kPlaybackDidFinishNotification,
        fnd::bindWeak(this, [](StartPageView& self, const fnd::Notification&) { self.moviePlayOver(); }),
        moviePlayer_.get());
    moviePlayer_->play();
}

// The observer goes first, so a repeated finish notice does not come back here. The permission is
// requested now, while the still picture waits for its tap.
void StartPageView::moviePlayOver() {
    movieObserver_.reset();
    if (moviePlayer_) {
        moviePlayer_->view()->removeFromSuperview();
        moviePlayer_.reset();
    }
    waitRegisterUserNotification();
}

// Nothing is passed to run afterwards; moviePlayOver already made the registration request.
void StartPageView::clearMovieScreen() { fadeOutAndRemove(movieView_, 0.5, {}); }

void StartPageView::fadeOutAndRemove(const std::shared_ptr<ui::View>& layer, double duration,
                                     std::function<void()> after) {
    // The window holds the view while it fades; should it go first, there is nothing left to do.
    ui::Animation::animateWithDuration(
        duration, 0, ui::AnimationOptionCurveLinear,
        [layer] {
            layer->setTransform(ui::AffineTransform::scale(1.3, 1.3));
            layer->setAlpha(0);
        },
        fnd::bindWeak(this, [after = std::move(after)](StartPageView& self, bool) {
            removeAllSubviews(self);
            self.removeFromSuperview();
            if (after) after();
        }));
}

// Shared ending of the splash and the movie: starts the reachability check, then registers for
// badge, sound and alert notifications.
void StartPageView::waitRegisterUserNotification() {
    AuthorityCheckUtils::checkNetworkReachability(currentEnvironment());
    ui::UserNotificationSettings settings;
    settings.types = ui::UserNotificationTypeBadge | ui::UserNotificationTypeSound | ui::UserNotificationTypeAlert;
    ui::Application::shared().registerUserNotificationSettings(settings);
}

}  // namespace zarv
