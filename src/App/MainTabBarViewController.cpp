/*
 * Runs the main screen's own footer in place of the platform tab bar. viewDidLoad registers two
 * notification observers and calls initUI, which creates the items and their badges and simulates
 * a first press. That press creates the four root pages, and later presses either switch tabs or
 * tell the current page it was tapped again. The item tags, kTabs, hintArray_ and the pages share
 * one index from 0 to 3, which must stay aligned.
 */
#include "App/MainTabBarViewController.h"

#include "Core/AppEnvironment.h"
#include "Core/MainTabBarPage.h"
#include "Core/PushOrReturn.h"
#include "Category/SafeAccess.h"
#include "Core/VOZedorJump.h"
#include "Circle/NewCommunityViewController.h"
#include "Home/MainPageViewController.h"
#include "Mall/NewShoppingController.h"
#include "Profile/HomePageMainViewController.h"
#include "Core/QAVReadHintView.h"
#include "Core/BannerJump.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "foundation/NotificationCenter.h"
#include "services/Analytics.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"

namespace zarv {

namespace {

// The two pictures and the analytics name of one footer item.
struct TabLook {
    const char* image;
    const char* selectedImage;
    const char* analyticsName;
};

// The order must match viewControllerWithTabtag, since both are read with the same tab index.
constexpr TabLook kTabs[4] = {
    {"首页icon", "首页选中icon", "首页"},
    {"晒物icon", "晒物选中icon", "晒物"},
    {"商城icon", "商城选中icon", "商城"},
    {"我的icon", "我的选中icon", "我的"},
};

}  // namespace

// The range check comes before the array access, so an index outside the table gets the fallback
// name.
const char* MainTabBarViewController::analyticsNameForTab(int64_t index) {
    if (index < 0 || index > 3) return "其他位置页面";
    return kTabs[index].analyticsName;
}

std::shared_ptr<ui::ViewController> MainTabBarViewController::viewControllerWithTabtag(int64_t index) {
    switch (index) {
    case 0: return std::make_shared<MainPageViewController>();
    case 1: return std::make_shared<NewCommunityViewController>();
    case 2: return std::make_shared<NewShoppingController>();
    case 3: return std::make_shared<HomePageMainViewController>();
    default: return nullptr;
    }
}

void MainTabBarViewController::viewDidLoad() {
    ui::TabBarController::viewDidLoad();
    showInterestSelectViewController_ = true;
    auto& center = env().notifications();
    // The tokens are kept in members so that the observers stay registered after this method
    // returns. Both are in place before the interface is built.
    hintObserver_ = center.addObserver(kMainTableBarViewControllerHint,
                                       fnd::bindWeak(this, &MainTabBarViewController::changeFootHint));
    flashObserver_ = center.addObserver(FlashJumpNotification,
                                        fnd::bindWeak(this, &MainTabBarViewController::flashJumpNotification));
    initUI();
}

void MainTabBarViewController::viewDidAppear(bool animated) {
    ui::TabBarController::viewDidAppear(animated);
    tagMoveViewDidAppear();
}

void MainTabBarViewController::viewWillDisappear(bool animated) {
    ui::TabBarController::viewWillDisappear(animated);
    tagMoveViewWillDisappear();
}

// Lays out four items of equal width. At a width of 375 each is 93.75 wide, and item 2 starts at
// 187.5. The items are added after the dark footer view, so they lie above it.
void MainTabBarViewController::initUI() {
    setTabBarHidden(true);
    const double W = view()->bounds().width(), V = view()->bounds().height();

    footerView_ = kitView(*view(), {.frame = {0, V - 49, W, 49}, .background = ui::Color::rgba(0, 0, 0, 0.8), .id = "tabBar.foot"});

    // Set before the simulated press at the end, which compares the button's tag with it.
    selectedNumber_ = 0;
    btnArray_.clear();
    hintArray_.clear();
    for (int64_t i = 0; i < 4; ++i) {
        // The items sit 2 points lower than the footer background.
        const ui::Rect frame{static_cast<double>(i) * W / 4, V + 2 - 49, W / 4, 49};
        auto button = FootNavView::initWithFrame(frame, ui::Image::named(kTabs[i].image),
                                                 ui::Image::named(kTabs[i].selectedImage));
        button->setTag(i);
        btnArray_.push_back(button);
        // Marks the first item here, because pressTabbarSelect clears the other items but does not
        // mark the pressed one.
        if (i == 0) button->setBtnSelect(true);
        button->setSelectFootNavBtn(fnd::bindWeak(this, &MainTabBarViewController::pressTabbarSelect));
        view()->addSubview(button);
        // Placed 15 points right of the item's centre, and starts at zero until a notification
        // changes it.
        auto hint = QAVReadHintView::readHintViewWithTopLeftPoint({frame.width() / 2 + 15, 2});
        hint->setNumberInt(0);
        hintArray_.push_back(hint);
        button->addSubview(hint);
    }
    // Tag 0 equals selectedNumber_, so this creates the pages and goes to btnHead; no tab switch
    // is made and no analytics event is sent.
    pressTabbarSelect(*btnArray_[0]);
}

void MainTabBarViewController::pressTabbarSelect(FootNavView& button) {
    // The pages are created together on the first press and kept, so later presses reuse them.
    if (viewControllers().empty()) {
        std::vector<std::shared_ptr<ui::ViewController>> pages;
        for (int64_t i = 0; i < 4; ++i) pages.push_back(viewControllerWithTabtag(i));
        setViewControllers(pages);
    }
    const int64_t tag = button.tag();
    if (tag == selectedNumber_) {
        btnHead();
    } else {
        selectedNumber_ = tag;
        // The page is told before it becomes the selected one, and at every switch to it, not just
        // the first. Pages that do not implement MainTabBarPage are skipped.
        if (tag >= 0 && tag < static_cast<int64_t>(viewControllers().size()))
            if (auto page = std::dynamic_pointer_cast<MainTabBarPage>(viewControllers()[tag])) page->mainTabBarFirstSelect();
        // Must precede the event, which reads selectedIndex() for the name it reports.
        setSelectedIndex(tag);
        svc::Analytics::shared().event("mainTabBarSelect",
                                       fnd::Value::dict({{"页面选择", analyticsNameForTab(selectedIndex())}}));
    }
    for (auto& other : btnArray_)
        if (other->tag() != tag) other->setBtnSelect(false);
}

void MainTabBarViewController::btnHead() {
    // The cast gives null when there is no selected page or it does not implement MainTabBarPage,
    // and then nothing happens.
    if (auto page = std::dynamic_pointer_cast<MainTabBarPage>(selectedViewController())) page->mainTabBarSelectAgain();
}

// Updates one badge from the user info's location and number. Anything but a dictionary is
// ignored.
void MainTabBarViewController::changeFootHint(const fnd::Notification& notification) {
    const fnd::Value& info = notification.userInfo;
    if (!info.isDictionary()) return;
    const int64_t location = longlongForKey(info, "location");
    // Only the four items have a badge; any other location is ignored.
    if (location < 0 || location >= static_cast<int64_t>(hintArray_.size())) return;
    const int64_t number = longlongForKey(info, "number");
    auto& hint = hintArray_[static_cast<size_t>(location)];
    // The last item is given the number itself, the others just whether there is something new.
    // With number 5, location 3 receives 5 and location 1 receives true.
    if (location == 3) hint->setNumberInt(number);
    else hint->setIsCanPoint(number > 0);
}

// Resolves the tapped advertisement to a page and shows it on the navigation stack. The result
// comes through a callback, so the controller is bound weakly and its navigation controller is
// looked up when the callback runs.
void MainTabBarViewController::flashJumpNotification(const fnd::Notification& notification) {
    const BannerJump jump(notification.userInfo);
    VOZedorJump::bannerFunctionJumpType(
        env(), jump.type(), jump.item(), jump.share(),
        fnd::bindWeak(this, [](MainTabBarViewController& self, const std::shared_ptr<ui::ViewController>& page,
                               bool handled) {
            // Without a page, or when the jump reports it as not handled, the navigation stack is
            // left as it is.
            if (!page || !handled) return;
            if (auto nav = self.navigationController()) pushOrReturn(*nav, page, true);
        }));
}

}  // namespace zarv
