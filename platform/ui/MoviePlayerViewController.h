#pragma once

#include <memory>
#include <string>

#include "foundation/Notification.h"
#include "foundation/ObserverToken.h"
#include "media/MoviePlayer.h"
#include "ui/ViewController.h"

namespace ui {

// The full-screen movie page: plays one address over the whole screen, on black, with the movie
// player's full-screen controls (play and pause, the position over what has arrived, "完成"). It
// starts playing when it appears, and closes itself when the movie ends or fails, on "完成", and
// on a swipe from the left edge.
class MoviePlayerViewController : public ViewController {
public:
    enum class ControlStyle { None, Embedded, Fullscreen };
    enum class ScalingMode { None, AspectFit, AspectFill, Fill };
    // How far a swipe from the left edge must go to close the page.
    static constexpr double kCloseSwipe = 80;

    MoviePlayerViewController();
    ~MoviePlayerViewController() override;

    void loadView() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    const std::string& contentURL() const { return contentURL_; }
    // A new address ends the playback and the preparation of the one before.
    void setContentURL(std::string url);
    // Starts fetching and opening the address, so that it plays sooner once shown.
    void prepareToPlay();
    bool isPreparedToPlay() const { return prepared_; }

    ControlStyle controlStyle() const { return controlStyle_; }
    void setControlStyle(ControlStyle s);
    ScalingMode scalingMode() const { return scalingMode_; }
    void setScalingMode(ScalingMode m);

    const std::shared_ptr<media::MoviePlayer>& moviePlayer() const { return player_; }

private:
    void playbackDidFinish(const fnd::Notification& notification);
    void close();

    std::shared_ptr<media::MoviePlayer> player_;
    std::string contentURL_;
    bool prepared_ = false;
    ControlStyle controlStyle_ = ControlStyle::Fullscreen;
    ScalingMode scalingMode_ = ScalingMode::AspectFit;
    fnd::ObserverToken finishObserver_;
};

}  // namespace ui
