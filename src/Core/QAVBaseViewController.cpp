/*
 * Gives a page its frame and its overlays. viewDidLoad builds the root view, the bar and the tap
 * gesture, while the empty-content view, its loading picture and the persistent progress view are
 * made on first use and then kept in members. Short notices are separate overlays that hide
 * themselves, whereas the persistent one stays until removeProgressView. Observers and timers sit
 * in two vectors that the destructor empties. Navigation goes through pushOrReturn, on the page's
 * own stack or on the one around the tab bar.
 */
#include "Core/QAVBaseViewController.h"

#include "Category/ColorHex.h"
#include "Category/LoadingFrames.h"
#include "Core/HUDMark.h"
#include "Core/ProgressOverlayIndicatorView.h"
#include "Core/PushOrReturn.h"
#include "Core/AppEnvironment.h"
#include "Core/ShellRoutes.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "services/Analytics.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace zarv {

namespace {
const ui::Color kTitleColor = rgb(23, 23, 23);
const ui::Color kQAVBaseGrey = ui::Color::white(0.4);
}  // namespace

QAVBaseViewController::QAVBaseViewController() = default;

// Observers and timers are dropped ahead of the other members, so that none of them is left
// registered while the page is taken apart.
QAVBaseViewController::~QAVBaseViewController() {
    observers_.clear();
    timers_.clear();
    // className() answers the base here; the page's own name was noted while it lived.
    fnd::Log::info((pageName_.empty() ? className() : pageName_) + " dealloc");
}

void QAVBaseViewController::addObserver(const std::string& name, fnd::NotificationCenter::Callback callback) {
    observers_.push_back(env().notifications().addObserver(name, std::move(callback)));
}

void QAVBaseViewController::after(fnd::Duration delay, fnd::Task task) {
    keepTimer(fnd::RunLoop::main().after(delay, std::move(task)));
}

void QAVBaseViewController::every(fnd::Duration interval, fnd::Task task) {
    // The timer hands itself to its callback; the wrapper drops that argument, so that after() and
    // every() take the same kind of task.
    keepTimer(fnd::RunLoop::main().scheduleTimer(interval, true, [task = std::move(task)](fnd::Timer&) { task(); }));
}

void QAVBaseViewController::keepTimer(std::shared_ptr<fnd::Timer> timer) {
    // Timers that have run out are swept whenever a new one is added, so a page that calls after()
    // again and again does not grow the list without end.
    std::erase_if(timers_, [](const fnd::TimerHandle& t) { return !t.isRunning(); });
    timers_.emplace_back(std::move(timer));
}

void QAVBaseViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    pageName_ = className();
    auto root = view();
    const ui::Rect screen = ui::Screen::main().bounds();
    ui::Rect f = root->frame();
    root->setFrame({f.x(), f.y(), screen.width(), screen.height()});
    root->setBackgroundColor(rgb(240, 239, 239));

    // shared_from_this() needs a shared_ptr that owns the page already, so the view must not be
    // loaded from a constructor.
    headNavigationView_ = HeadNavigationView::initWithDelegate(environment(), shared_from_this(), "", 0);
    root->addSubview(headNavigationView_);

    tapGesture_ = std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](QAVBaseViewController& self, ui::GestureRecognizer&) { self.setupHeadViewUI(); }));
    root->addGestureRecognizer(tapGesture_);
    setCanHiddenHeadNav(false);
}

void QAVBaseViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (headNavigationView_) headNavigationView_->changeStyle(headNavigationView_->myStyle());
    ui::Application::shared().setStatusBarHidden(false);
}

// Begins what viewWillDisappear ends; both pass className(), so the two calls pair up under one
// name.
void QAVBaseViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    svc::Analytics::shared().beginLogPageView(className());
}

void QAVBaseViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    svc::Analytics::shared().endLogPageView(className());
}

void QAVBaseViewController::didReceiveMemoryWarning() {
    ui::ViewController::didReceiveMemoryWarning();
    fnd::Log::info("didReceiveMemoryWarning : ----------" + className() + "--------");
}

void QAVBaseViewController::push(const std::shared_ptr<ui::ViewController>& page) {
    if (auto nav = navigationController()) pushOrReturn(*nav, page, true);
}

void QAVBaseViewController::pop() {
    if (auto nav = navigationController()) nav->popViewController(true);
}

void QAVBaseViewController::pushOnTabBar(const std::shared_ptr<ui::ViewController>& page) {
    if (auto nav = tabBarNavigation()) pushOrReturn(*nav, page, true);
}

std::shared_ptr<ui::NavigationController> QAVBaseViewController::tabBarNavigation() const {
    if (auto nav = env().shellRoutes().tabBarNavigation()) return nav;
    return navigationController();
}

// The answer is a reference to the page's own member, so a caller that may outlive the page has to
// copy the pointer.
const std::shared_ptr<HeadNavigationView>& QAVBaseViewController::setupLightBar(const std::string& title,
                                                                               std::optional<ui::Color> background) {
    if (background) view()->setBackgroundColor(*background);
    if (headNavigationView_) {
        headNavigationView_->changeStyle(kHeadNavigationStyleLight);
        headNavigationView_->setTitle(title);
    }
    return headNavigationView_;
}

void QAVBaseViewController::hideLightBar() {
    if (!headNavigationView_) return;
    headNavigationView_->changeStyle(kHeadNavigationStyleLight);
    headNavigationView_->setHidden(true);
}

// Builds the empty-content view once; later calls return at the first line, so the other methods
// can call this freely. The block is 150 high and centred: on a screen 667 high it begins at (667
// - 150) / 2 = 258.5. It starts out hidden and goes in at index 0, behind the page's other views;
// showing it is left to the page or to showLoadFailure.
void QAVBaseViewController::setUpNoMessageView() {
    if (noMessageView_) return;
    const ui::Rect screen = ui::Screen::main().bounds();
    const double W = screen.width();
    noMessageView_ = std::make_shared<ui::View>(ui::Rect{0, (screen.height() - 150) / 2, W, 150});
    noMessageView_->setBackgroundColor(ui::Color::clear());
    noMessageView_->setHidden(true);
    noMessageView_->setUserInteractionEnabled(false);

    titleLab_ = std::make_shared<ui::Label>(ui::Rect{0, 70, W, 20});
    titleLab_->setTextAlignment(ui::TextAlignment::Center);
    titleLab_->setFont(ui::Font::systemFont(19));
    titleLab_->setTextColor(kTitleColor);
    noMessageView_->addSubview(titleLab_);

    // The title ends at 70 + 20 = 90, so this label begins at 100 within the block.
    contentLab_ = std::make_shared<ui::Label>(ui::Rect{0, titleLab_->frame().maxY() + 10, W, 20});
    contentLab_->setTextAlignment(ui::TextAlignment::Center);
    contentLab_->setNumberOfLines(0);
    contentLab_->setFont(ui::Font::systemFont(13));
    contentLab_->setTextColor(kQAVBaseGrey);
    noMessageView_->addSubview(contentLab_);

    view()->insertSubview(noMessageView_, 0);
}

void QAVBaseViewController::setNoMessageViewTitle(const std::string& title, const std::string& content) {
    setUpNoMessageView();
    // Kept apart from the label because setWaitViewLoading writes its loading text into that same
    // label and takes the title back from here when loading ends.
    titleStr_ = title;
    titleLab_->setText(title);
    contentLab_->setText(content);
}

// Switches the empty-content view between its loading look and its title and text. While that view
// is hidden the call leaves labels and animation as they are, so the view has to be unhidden
// first, for true and for false alike. The picture itself is created on the first call, whatever
// the argument.
void QAVBaseViewController::setWaitViewLoading(bool loading) {
    if (!loadingImageView_) {
        setUpNoMessageView();
        const double W = noMessageView_->bounds().width();
        // Half of the picture's 22 points is taken off the middle: a width of 375 gives x = 176.5.
        loadingImageView_ = std::make_shared<ui::ImageView>(ui::Rect{W / 2 - 11, 30, 22, 22});
        loadingImageView_->setAnimationImages(loadingFrames("缓冲黑"));
        loadingImageView_->setAnimationDuration(0.25);
        loadingImageView_->setHidden(true);
        noMessageView_->addSubview(loadingImageView_);
    }
    if (noMessageView_->isHidden()) return;
    if (loading) {
        loadingImageView_->startAnimating();
        titleLab_->setText("努力获取中");
        titleLab_->setFont(ui::Font::systemFont(16));
        titleLab_->setTextColor(kQAVBaseGrey);
        loadingImageView_->setHidden(false);
        contentLab_->setHidden(true);
    } else {
        loadingImageView_->stopAnimating();
        titleLab_->setText(titleStr_);
        titleLab_->setFont(ui::Font::boldSystemFont(19));
        titleLab_->setTextColor(kTitleColor);
        loadingImageView_->setHidden(true);
        contentLab_->setHidden(false);
    }
}

// The order of the steps matters. setNoMessageViewTitle creates the empty-content view, so that
// the loop can recognise it and leave it visible. The view is unhidden before
// setWaitViewLoading(false), which does nothing on a hidden view, and that call ends a running
// loading animation and puts the new title back into the label.
void QAVBaseViewController::showLoadFailure(const std::string& message) {
    loadFailed_ = true;
    removeProgressView();
    setNoMessageViewTitle(message.empty() ? kLoadFailedText : message, "");
    auto root = view();
    for (const auto& child : root->subviews()) {
        // The notices over the page stay until they go by themselves.
        if (child == noMessageView_ || child == headNavigationView_ || std::dynamic_pointer_cast<ui::ProgressHUD>(child)) continue;
        child->setHidden(true);
    }
    noMessageView_->setHidden(false);
    setWaitViewLoading(false);
    // With the gesture off, a tap no longer slides away the bar that holds the back button.
    setCanHiddenHeadNav(false);
    // An earlier tap may have left the bar above the screen with alpha 0, so visibility, alpha and
    // position are all put back, not the style alone.
    if (auto& bar = headNavigationView_) {
        bar->changeStyle(kHeadNavigationStyleLight);
        bar->showBackOnly();
        bar->setHidden(false);
        bar->setAlpha(1);
        ui::Rect f = bar->frame();
        bar->setFrame({f.x(), 0, f.width(), f.height()});
    }
}

// A code other than error and success gives the spinner, so the overlay has a custom view whatever
// the code.
void QAVBaseViewController::setIndicator(ui::ProgressHUD& hud, int32_t indicator) {
    hud.setMode(ui::ProgressHUD::Mode::CustomView);
    if (indicator == kProgressError)
        hud.setCustomView(makeHUDMark("HUDError"));
    else if (indicator == kProgressSuccess)
        hud.setCustomView(makeHUDMark("HUDSuccess"));
    else
        hud.setCustomView(ProgressOverlayIndicatorView::create());
}

void QAVBaseViewController::showProgressViewWithText(const std::string& text, int32_t indicator) {
    showNotice(text, indicator);
}

void QAVBaseViewController::showTextNotice(const std::string& text) { showNotice(text, std::nullopt); }

// Each call makes an overlay of its own and leaves progress_ alone, so a notice can appear while
// the persistent progress view is up. Without an indicator the overlay shows text only.
void QAVBaseViewController::showNotice(const std::string& text, std::optional<int32_t> indicator) {
    auto root = view();
    auto hud = std::make_shared<ui::ProgressHUD>(root->bounds());
    hud->setStyle(ui::ProgressHUD::Style::Light);
    hud->setLabelText(text);
    if (indicator) setIndicator(*hud, *indicator);
    else hud->setMode(ui::ProgressHUD::Mode::Text);
    root->addSubview(hud);
    hud->show(true);
    hud->hideAfterDelay(true, kTransientMessageSeconds);
}

// Reuses the progress view when there is one. The spinner is set only on creation, so a repeated
// call changes the text and keeps the mark that editProgressViewForText set last.
void QAVBaseViewController::insertProgressViewForText(const std::string& text) {
    auto root = view();
    if (!progress_) {
        progress_ = std::make_shared<ui::ProgressHUD>(root->bounds());
        progress_->setStyle(ui::ProgressHUD::Style::Light);
        setIndicator(*progress_, kProgressSpinner);
    }
    progress_->setLabelText(text);
    // Attaching and showing are checked apart: an overlay still on the root view but no longer
    // showing is only shown again, and one without that parent is attached first.
    if (progress_->superview() != root || !progress_->isShowing()) {
        if (progress_->superview() != root) root->addSubview(progress_);
        progress_->show(true);
    }
}

void QAVBaseViewController::editProgressViewForText(const std::string& text) {
    editProgressViewForText(text, kProgressSpinner);
}

// Creating the view when it is missing makes progress_ non-null for setIndicator below. A code
// outside the three known ones, such as 0, changes the text and keeps the present mark.
void QAVBaseViewController::editProgressViewForText(const std::string& text, int32_t indicator) {
    if (progress_)
        progress_->setLabelText(text);
    else
        insertProgressViewForText(text);
    if (indicator == kProgressError || indicator == kProgressSuccess || indicator == kProgressSpinner)
        setIndicator(*progress_, indicator);
}

void QAVBaseViewController::removeProgressView() {
    if (!progress_) return;
    progress_->hide(true);
    // The pointer is given up at once, while the overlay still fades, so an
    // insertProgressViewForText right after this makes a new overlay instead of reviving the one
    // that is leaving.
    progress_.reset();
}

void QAVBaseViewController::removeProgressViewForAfterDelay(double seconds, std::function<void()> completion) {
    // Page-owned: neither the removal nor the completion runs once the page is gone.
    after(std::chrono::duration_cast<fnd::Duration>(std::chrono::duration<double>(seconds)),
          fnd::bindWeak(this, [completion = std::move(completion)](QAVBaseViewController& self) {
              // Done before the completion, which can then put up a new progress view without
              // having it taken down. It removes the view that is current when the delay ends.
              self.removeProgressView();
              if (completion) completion();
          }));
}

// The bar's position is the state of the switch: y = 0 counts as shown, anything else as hidden. A
// bar 64 high goes from 0 to -64 and alpha 0 on one call, and back to 0 and alpha 1 on the next.
void QAVBaseViewController::setupHeadViewUI() {
    if (!headNavigationView_) return;
    ui::Animation::animateWithDuration(0.3, fnd::bindWeak(this, [](QAVBaseViewController& self) {
        auto& bar = *self.headNavigationView_;
        ui::Rect f = bar.frame();
        if (f.y() == 0) {
            bar.setAlpha(0);
            bar.setFrame({f.x(), -f.height(), f.width(), f.height()});
            // Stops a slide-away still pending from an earlier show. It subtracts the height from
            // wherever the bar is, so it would move a hidden bar from -64 on to -128.
            self.hideBarTimer_.stop();
            return;
        }
        bar.setAlpha(1);
        bar.setFrame({f.x(), 0, f.width(), f.height()});
        // Shown by a tap, the bar slides away again after 3 s; a newer show or hide replaces this.
        auto slideAway = fnd::bindWeak(&self, [](QAVBaseViewController& page) {
            ui::Animation::animateWithDuration(0.5, fnd::bindWeak(&page, [](QAVBaseViewController& p) {
                if (!p.headNavigationView_) return;
                auto& b = *p.headNavigationView_;
                ui::Rect r = b.frame();
                b.setAlpha(0);
                b.setFrame({r.x(), r.y() - r.height(), r.width(), r.height()});
            }));
        });
        self.hideBarTimer_ = fnd::afterMain(std::chrono::seconds(3), slideAway);
    }));
}

// viewDidLoad calls this with false after creating the gesture, so a page that wants the bar to
// hide by tap has to pass true after the base viewDidLoad.
void QAVBaseViewController::setCanHiddenHeadNav(bool can) {
    canHiddenHeadNav_ = can;
    if (tapGesture_) tapGesture_->setEnabled(can);
}

void QAVBaseViewController::willDisplayCell(ui::TableView&, ui::TableViewCell& cell, ui::IndexPath) {
    cell.setSeparatorInset({});
}

}  // namespace zarv
