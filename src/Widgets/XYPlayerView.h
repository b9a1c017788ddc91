#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Widgets/XYPlayerMaskView.h"
#include "foundation/ObserverToken.h"
#include "foundation/RequestSlot.h"
#include "foundation/TimerHandle.h"
#include "media/AVPlayer.h"
#include "media/AVPlayerItem.h"
#include "media/PlayerLayer.h"
#include "ui/ActivityIndicator.h"
#include "ui/Label.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/Slider.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/View.h"

namespace zarv {

class AppEnvironment;

// The inline video player: the video under a control overlay, a tap to show or hide the controls,
// a horizontal pan to seek, vertical pans for the volume (right half) and the brightness (left
// half), full screen by turning the device, a lock, and a pause while the app is in the
// background. Its host plays and pauses it through player() and keeps the start button in step,
// and on leaving calls invalidateTimer() and cancelAutoFadeOutControlBar().
class XYPlayerView : public ui::View {
public:
    enum State : int { kBuffering = 0, kPlaying = 1, kStopped = 2, kPause = 3 };
    static constexpr double kControlsSeconds = 7;
    static constexpr double kBottomBar = 40;

    // The player of a page: its screen lock goes through the shell routes of environment.
    static std::shared_ptr<XYPlayerView> setupXYPlayer(std::shared_ptr<AppEnvironment> environment);
    XYPlayerView();
    ~XYPlayerView() override;

    // Builds the player for the address (once per view).
    void setVideoURL(const std::string& url);

    const std::shared_ptr<media::AVPlayer>& player() const { return player_; }
    const std::shared_ptr<media::AVPlayerItem>& playerItem() const { return playerItem_; }
    const std::shared_ptr<media::PlayerLayer>& playerLayer() const { return playerLayer_; }
    const std::shared_ptr<XYPlayerMaskView>& maskView() const { return maskView_; }
    const std::shared_ptr<ui::PanGestureRecognizer>& panRecognizer() const { return pan_; }
    void invalidateTimer() { timer_.stop(); timerStopped_ = false; }

    int state() const { return state_; }
    void setState(int state);
    int panDirection() const { return panDirection_; }
    bool isFullScreen() const { return isFullScreen_; }
    bool isLocked() const { return isLocked_; }
    bool isMaskShowing() const { return isMaskShowing_; }
    bool isPauseByUser() const { return isPauseByUser_; }
    bool isLocalVideo() const { return isLocalVideo_; }

    // The host's start: plays, clears the user's pause and selects the start button.
    void playByHost();

    void cancelAutoFadeOutControlBar();
    void autoFadeOutControlBar();
    void animateShow();
    void hideMaskView();

    // Actions (also what a person's touches reach).
    void startAction(ui::Button& button);
    void fullScreenAction();
    void lockScreenAction(ui::Button& button);
    void progressSliderTouchBegan();
    void progressSliderValueChanged(ui::Slider& slider);
    void progressSliderTouchEnded(ui::Slider& slider);
    void tapAction(ui::GestureRecognizer& tap);
    void panDirection(ui::GestureRecognizer& pan);
    void onDeviceOrientationChange();
    void moviePlayDidEnd();
    void appDidEnterBackground();
    void appDidEnterPlayGround();
    void playerTimerAction();
    void unLockTheScreen();
    static void interfaceOrientation(int orientation);
    static std::string durationStringWithTime(int64_t seconds);

    void layoutSubviews() override;

private:
    std::shared_ptr<AppEnvironment> environment_;
    // The parts of setting the first address up.
    void observeEndAndActivity();
    void wireControls();
    void followDeviceAndTouches();
    void observeItem(media::AVPlayerItem::Key key);
    void bufferingSomeSecond();
    void endSlideTheVideo(double seconds);
    void verticalMoved(double velocity);
    void horizontalMoved(double velocity);
    void stopProgressTimer();
    void restartProgressTimer();
    void hideHorizontalLabelLater();
    void setLockScreen(bool locked);

    std::shared_ptr<media::AVPlayerItem> playerItem_;
    std::shared_ptr<media::AVPlayer> player_;
    std::shared_ptr<media::PlayerLayer> playerLayer_;
    std::shared_ptr<XYPlayerMaskView> maskView_;
    std::shared_ptr<ui::Label> horizontalLabel_;
    std::shared_ptr<ui::ActivityIndicator> activity_;
    std::shared_ptr<ui::Slider> volumeViewSlider_;
    std::shared_ptr<ui::View> volumeView_;
    std::shared_ptr<ui::PanGestureRecognizer> pan_;
    std::shared_ptr<ui::TapGestureRecognizer> tap_;
    fnd::TimerHandle timer_;
    bool timerStopped_ = false;
    fnd::TimerHandle fadeTimer_;
    fnd::TimerHandle hideLabelTimer_;
    fnd::ObserverToken endObserver_, resignObserver_, activeObserver_, orientationObserver_;
    int itemObserver_ = 0;
    int state_ = kStopped;
    double sumTime_ = 0;
    int panDirection_ = 0;
    bool isFullScreen_ = false;
    bool isLocked_ = false;
    bool isVolume_ = false;
    bool isMaskShowing_ = false;
    bool isPauseByUser_ = false;
    bool isLocalVideo_ = false;
    // A buffering wait is pending for this player.
    bool isBuffering_ = false;
    double sliderLastValue_ = 0;
    fnd::RequestSlot buffering_;
};

}  // namespace zarv
