#pragma once

#include <functional>
#include <memory>
#include <string>

#include "foundation/NotificationCenter.h"
#include "foundation/TimerHandle.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/View.h"

namespace media {
class MoviePlayer;
}

namespace zarv {

// The full-screen view laid over the window at launch while the main tab bar loads beneath it.
//
// On the first run (the interest selection not yet finished) it plays the first-run movie, which
// ends on a still picture that the user taps to enter. Afterwards it shows the downloaded splash
// picture with a counting-down skip button (a tap on the picture opens the advertised page), or
// the launch picture of the resources for the same time. When the splash ends, the notification
// permission is asked for and the network watch starts.
class StartPageView : public ui::View {
public:
    // The first-run movie among the resources, and the still picture it ends on.
    static constexpr const char* kMovieName = "Zarv开机动画";
    static constexpr const char* kMovieType = "mov";
    static constexpr const char* kStillPicture = "视频结束.png";

    static std::shared_ptr<StartPageView> newStartPageView();
    explicit StartPageView(ui::Rect frame);

    void createSplashScreen();
    void createMovieScreen();
    void clearSplashScreen();
    void skipBtnTimaDown();
    void flashJumpAction();
    void moviePlayOver();
    void clearMovieScreen();
    void waitRegisterUserNotification();

    // For tests and the simulator.
    bool isSplashShowing() const { return splashShowing_; }
    bool isDownloadedSplash() const { return downloaded_; }
    double delay() const { return delay_; }
    // The first-run movie's player while it plays.
    const std::shared_ptr<media::MoviePlayer>& moviePlayer() const { return moviePlayer_; }

private:
    // Grows and fades layer out over duration, then takes this view away and runs after.
    void fadeOutAndRemove(const std::shared_ptr<ui::View>& layer, double duration, std::function<void()> after);
    ui::ImagePtr splashPicture();
    void addSkipButton(double W);

    bool splashShowing_ = false;
    bool downloaded_ = false;
    std::shared_ptr<ui::View> splashView_;
    std::shared_ptr<ui::ImageView> imageView_;
    double delay_ = 1;
    std::shared_ptr<ui::Button> skipButton_;
    fnd::TimerHandle timer_;
    // The stored jump as the launch information sent it, posted whole with the flash jump notice.
    fnd::Value jumpMessage_;
    std::shared_ptr<ui::View> movieView_;
    std::shared_ptr<ui::Button> stillButton_;
    std::shared_ptr<media::MoviePlayer> moviePlayer_;
    fnd::ObserverToken movieObserver_;
};

}  // namespace zarv
