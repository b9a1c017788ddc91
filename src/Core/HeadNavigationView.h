#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/Notification.h"
#include "foundation/ObserverToken.h"
#include "ui/ActivityIndicator.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/View.h"
#include "ui/ViewController.h"

namespace zarv {

class QAVReadHintView;

// 1 is the light style; every other value is the dark style.
using HeadNavigationStyle = int32_t;
inline constexpr HeadNavigationStyle kHeadNavigationStyleDark = 0;
inline constexpr HeadNavigationStyle kHeadNavigationStyleLight = 1;

// The message centre's notification of a new unread total (object: {"unReadCount": n}).
inline constexpr const char* kMessagePageUnReadCountChange = "MessagePageUnReadCountChange";

// The navigation bar of every page: back button, optional right button, a title that answers a
// double tap, a spinner beside the title, a hairline, an optional unread badge and a slide-away
// animation that leaves a 20-point strip under the status bar. Taps go to the owning page through
// HeadNavigationDelegate.
class HeadNavigationView : public ui::View {
public:
    // The page owns the bar; the bar keeps the page weakly.
    static std::shared_ptr<HeadNavigationView> initWithDelegate(const std::shared_ptr<ui::ViewController>& delegate,
                                                                const std::string& title, HeadNavigationStyle style);
    HeadNavigationView();
    ~HeadNavigationView() override;

    // 65 points on system 7 and later, 45 before.
    static double barHeight();

    void changeStyle(HeadNavigationStyle style);
    void setTitle(const std::string& title);
    void setupLeftImage(const ui::ImagePtr& image);
    // A left button that is no back button: its picture, its frame and the identifier that names
    // what it shows ("nav.search").
    void setupLeftImage(const ui::ImagePtr& image, const ui::Rect& newRect, const std::string& identifier);
    void setupLeftStr(const std::string& text);
    void setupRightImage(const ui::ImagePtr& image);
    void setupRightStr(const std::string& text);
    void setupRightEnabled(bool enabled);
    void hideLeftBtn(bool hidden) { headBtnLeft_->setHidden(hidden); }
    void hideRightBtn(bool hidden) { headBtnRight_->setHidden(hidden); }
    // The back button is the bar's one control: the right button, the badge and what the page
    // put on the bar are hidden (the title stays).
    void showBackOnly();

    // The spinner beside the title runs while at least one caller wants it. A hide without a
    // matching show does nothing.
    void showActivityIndicatorView();
    void hiddenActivityIndicatorView();

    // The unread badge, made once; it shines and follows kMessagePageUnReadCountChange.
    void setupHintView();
    void changeHintViewCount(int32_t count);
    void messagePageUnReadCountChange(const fnd::Notification& notification);
    // How the bar asks the message centre to reload its unread counts (the centre posts
    // kMessagePageUnReadCountChange afterwards). Installed by the message centre.
    static void setUnreadCountReloader(std::function<void()> reload);

    // Slide away (bottom edge from 65 to 20) and back, in 0.3 s; the callback runs inside the
    // animation so that the page moves its views along.
    void setupHiddenSelfAndAnimateDo(const std::function<void()>& animations);
    void setupShowSelfAndAnimateDo(const std::function<void()>& animations);

    // The buttons' and the title's actions.
    void btnLeft();
    void btnRight();
    void btnHead();

    // Adds the view, keeping the status-strip cover in front.
    void addSubview(const std::shared_ptr<ui::View>& view);

    // The page that hears the bar's taps (held weakly).
    std::shared_ptr<ui::ViewController> selfDelegate() const { return selfDelegate_.lock(); }
    void setSelfDelegate(const std::shared_ptr<ui::ViewController>& page) { selfDelegate_ = page; }
    // The style the page's appearance applies again (changeStyle applies one at once).
    HeadNavigationStyle myStyle() const { return myStyle_; }
    void setMyStyle(HeadNavigationStyle style) { myStyle_ = style; }
    const std::shared_ptr<ui::Label>& titleLab() const { return titleLab_; }
    const std::shared_ptr<ui::Button>& headBtnLeft() const { return headBtnLeft_; }
    const std::shared_ptr<ui::Button>& headBtnRight() const { return headBtnRight_; }
    const std::shared_ptr<ui::View>& lineView() const { return lineView_; }
    const std::shared_ptr<ui::ActivityIndicator>& indecateView() const { return indecateView_; }
    const std::shared_ptr<ui::View>& makeView() const { return makeView_; }
    std::shared_ptr<QAVReadHintView> hintView() const { return hintView_; }
    bool rightEnabled() const { return rightEnabled_; }
    int32_t activityReturnCount() const { return selfActivityReturnCount_; }
    const std::string& titleStr() const { return titleStr_; }

    // The picture as the bar shows it: a one-colour picture that would read poorly on the bar's
    // style (below 3:1 against it, such as the white back arrow on the light bar) is drawn in the
    // style's button colour; any other picture as it is.
    ui::ImagePtr readableImage(const ui::ImagePtr& image) const;

private:
    void build(const std::string& title, HeadNavigationStyle style);
    void placeIndicator();
    bool tell(int op);
    void showImage(ui::Button& button, const ui::ImagePtr& image);
    // Slides the bar whose bottom stands at `from` until it stands at `to` (65 shown, 20 hidden
    // under the status strip, whose cover shows while hidden); elsewhere it stays.
    void slideBottomTo(double from, double to, const std::function<void()>& animations);

    bool rightEnabled_ = false;
    std::shared_ptr<ui::View> lineView_;
    std::shared_ptr<ui::Button> headBtnLeft_;
    std::shared_ptr<ui::Button> headBtnRight_;
    // The pictures the page gave the buttons (shown through readableImage).
    ui::ImagePtr leftImage_;
    ui::ImagePtr rightImage_;
    std::string titleStr_;
    std::shared_ptr<ui::Label> titleLab_;
    std::shared_ptr<ui::ActivityIndicator> indecateView_;
    std::shared_ptr<ui::TapGestureRecognizer> headTapGesture_;
    std::shared_ptr<ui::View> makeView_;
    HeadNavigationStyle myStyle_ = kHeadNavigationStyleDark;
    std::shared_ptr<QAVReadHintView> hintView_;
    std::weak_ptr<ui::ViewController> selfDelegate_;
    int32_t selfActivityReturnCount_ = 0;
    fnd::ObserverToken unreadObserver_;
    double height_ = 65;
};

}  // namespace zarv
