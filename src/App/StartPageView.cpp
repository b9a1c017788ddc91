#include "App/StartPageView.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "Core/AppEnvironment.h"
#include "Core/CacheManager.h"
#include "App/MainTabBarViewController.h"
#include "Core/QAVLoginUtil.h"
#include "Core/AuthorityCheckUtils.h"
#include "Category/TimeStamp.h"
#include "foundation/BindWeak.h"
#include "foundation/Bundle.h"
#include "foundation/Files.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "media/MoviePlayer.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

std::string skipTitle(int n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "跳过 %d", n);
    return buf;
}

}  // namespace

StartPageView::StartPageView(ui::Rect frame) : ui::View(frame) {}

std::shared_ptr<StartPageView> StartPageView::newStartPageView() {
    auto view = std::make_shared<StartPageView>(ui::Screen::main().bounds());
    if (QAVLoginUtil::getFirstLoginState()) view->createMovieScreen();
    else view->createSplashScreen();
    return view;
}

void StartPageView::removeAllSubviews() {
    auto subviews = this->subviews();
    for (auto& v : subviews) v->removeFromSuperview();
}

void StartPageView::createSplashScreen() {
    auto defaults = AppEnvironment::current().defaults();
    const ui::ImagePtr picture = splashPicture();

    splashShowing_ = true;
    const ui::Rect b = bounds();
    splashView_ = std::make_shared<ui::View>(b);
    addSubview(splashView_);
    imageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, b.width(), b.height()});
    imageView_->setAccessibilityIdentifier("imageView");
    imageView_->setImage(picture);
    imageView_->setBackgroundColor(ui::Color::black());
    imageView_->setUserInteractionEnabled(true);
    splashView_->addSubview(imageView_);

    // The duration is the server's number (a stored one may come from an older version): at least a
    // second, at most the longest splash the launch information may ask for.
    delay_ = defaults->doubleForKey("FlashingDuration");
    delay_ = delay_ >= 1 ? std::min(delay_, QAVLoginUtil::kMaxFlashingDuration) : 1.0;
    fnd::afterMain(secondsDuration(delay_), fnd::bindWeak(this, &StartPageView::clearSplashScreen));

    if (!downloaded_) return;
    const double W = ui::Screen::main().bounds().width();
    addSkipButton(W);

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
    auto defaults = AppEnvironment::current().defaults();
    ui::ImagePtr picture;
    const fnd::Value name = defaults->objectForKey("FlashImagePathStr");
    if (name.isString() && !name.stringValue().empty()) {
        // The name comes from the server: it must stay inside the splash folder.
        if (auto path = fnd::Files::safeJoinName(CacheManager::flashImageFolder(), name.stringValue()))
            picture = ui::Image::fromFile(*path);
    }
    downloaded_ = picture != nullptr;
    if (!picture)
        picture = ui::Image::named(ui::Screen::main().bounds().height() > 500 ? "default-736h@3x.png" : "default@2x.png");
    return picture;
}

// "跳过" with the seconds left, over the top right corner of a downloaded splash.
void StartPageView::addSkipButton(double W) {
    skipButton_ = std::make_shared<ui::Button>(ui::Rect{W - 60, 30, 45, 25});
    skipButton_->setAccessibilityIdentifier("skipButton");
    skipButton_->setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.1));
    skipButton_->setTitleColor(ui::Color::rgba(0.8, 0.8, 0.8, 0.2));
    skipButton_->titleLabel()->setFont(ui::Font::systemFont(10));
    skipButton_->setAlpha(0.5);
    skipButton_->setCornerRadius(10);
    skipButton_->setClipsToBounds(true);
    skipButton_->setTitle(skipTitle(static_cast<int>(delay_)));
    skipButton_->addAction(ui::TouchUpInside,
                           fnd::bindWeak(this, [](StartPageView& self, ui::Control&) { self.clearSplashScreen(); }));
    splashView_->addSubview(skipButton_);
}

void StartPageView::skipBtnTimaDown() {
    const int shown = static_cast<int>(delay_);
    delay_ -= 1;
    if (skipButton_) skipButton_->setTitle(skipTitle(shown));
    if (delay_ < 0) clearSplashScreen();
}

void StartPageView::clearSplashScreen() {
    if (splashShowing_) {
        splashShowing_ = false;
        timer_.stop();
        if (skipButton_) skipButton_->setAlpha(0);
        fadeOutAndRemove(splashView_, 1.0, [] { AuthorityCheckUtils::pushNotificationCheck(); });
    }
    waitRegisterUserNotification();
}

void StartPageView::flashJumpAction() {
    clearSplashScreen();
    fnd::NotificationCenter::defaultCenter().post(FlashJumpNotification, {}, jumpMessage_);
}

void StartPageView::createMovieScreen() {
    const ui::Rect b = bounds();
    movieView_ = std::make_shared<ui::View>(b);
    addSubview(movieView_);
    stillButton_ = std::make_shared<ui::Button>(b);
    stillButton_->setAccessibilityIdentifier("stillButton");
    stillButton_->setBackgroundColor(ui::Color::red());
    stillButton_->setBackgroundImage(ui::Image::named(kStillPicture));
    stillButton_->addAction(ui::TouchUpInside,
                            fnd::bindWeak(this, [](StartPageView& self, ui::Control&) { self.clearMovieScreen(); }));
    movieView_->addSubview(stillButton_);

    // The movie plays over the still picture; a movie that cannot be played ends at once.
    moviePlayer_ = media::MoviePlayer::create();
    moviePlayer_->setContentURL(fnd::Bundle::main().pathForResource(kMovieName, kMovieType));
    moviePlayer_->setControlStyle(media::MoviePlayer::ControlStyle::None);
    moviePlayer_->view()->setFrame(b);
    movieView_->addSubview(moviePlayer_->view());
    movieObserver_ = fnd::NotificationCenter::defaultCenter().addObserver(
        media::MoviePlayer::kPlaybackDidFinishNotification,
        fnd::bindWeak(this, [](StartPageView& self, const fnd::Notification&) { self.moviePlayOver(); }),
        moviePlayer_.get());
    moviePlayer_->play();
}

void StartPageView::moviePlayOver() {
    movieObserver_.reset();
    if (moviePlayer_) {
        moviePlayer_->view()->removeFromSuperview();
        moviePlayer_.reset();
    }
    waitRegisterUserNotification();
}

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
            self.removeAllSubviews();
            self.removeFromSuperview();
            if (after) after();
        }));
}

void StartPageView::waitRegisterUserNotification() {
    AuthorityCheckUtils::checkNetworkReachability();
    ui::UserNotificationSettings settings;
    settings.types = ui::UserNotificationTypeBadge | ui::UserNotificationTypeSound | ui::UserNotificationTypeAlert;
    ui::Application::shared().registerUserNotificationSettings(settings);
}

}  // namespace zarv
