/*
 * Switches between two pages with title buttons in a custom bar, in place of the standard tab bar.
 * A button's tag is also the index of its page, so pressTabbarButton can colour the buttons and
 * select the page from the button alone. The dot on the first button is driven by notifications:
 * opening that tab tells the server, and the success reply posts a zero that comes back through
 * changeFootHint. Events from the main tab bar are passed on to the pages.
 */
#include "Circle/ComTabBarController.h"

#include "Core/MainTabBarPage.h"
#include "Core/PushOrReturn.h"
#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedorAnalytics.h"
#include "Circle/ComMainViewController.h"
#include "Core/AppEnvironment.h"
#include "Core/HomeRoutes.h"
#include "Core/ItemRoutes.h"
#include "Core/MessageRoutes.h"
#include "Core/Routes.h"
#include "Core/HeadNavigationView.h"
#include "Core/QAVReadHintView.h"
#include "foundation/BindWeak.h"
#include "foundation/NotificationCenter.h"
#include "Widgets/ButtonOptions.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"

namespace zarv {

namespace {
// Used both to post the hint and to filter it; if the two differed, the dot would not clear.
constexpr int32_t kCommunityTab = 1;
}  // namespace

ComTabBarController::ComTabBarController() = default;
ComTabBarController::~ComTabBarController() = default;

void ComTabBarController::viewDidLoad() {
    ui::TabBarController::viewDidLoad();
    btnArray_.clear();
    // A hint may come before the views are built; changeFootHint returns while hint_ is null.
    hintObserver_ = env().notifications().addObserver(
        kMainTableBarViewControllerHint, fnd::bindWeak(this, &ComTabBarController::changeFootHint));
    setupViews();
}

void ComTabBarController::setupViews() {
    // The hidden tab bar doubles as the sign that the views are built, so hiding it elsewhere
    // beforehand would leave the page empty.
    if (isTabBarHidden()) return;  // once
    setTabBarHidden(true);
    view()->setBackgroundColor(ui::Color::clear());
    const double W = view()->bounds().width();

    // shared_from_this needs a shared_ptr to own this controller already, so this cannot move to
    // the constructor.
    headNav_ = HeadNavigationView::initWithDelegate(environment(), shared_from_this(), "", kHeadNavigationStyleDark);
    headNav_->setAccessibilityIdentifier("circles.nav");
    headNav_->setupLeftImage(ui::Image::named("社区搜索"), {1, 18, 55, 45}, "nav.search");
    headNav_->setupRightImage(ui::Image::named("社区消息Icon"));
    headNav_->setupHintView();
    for (int i = 0; i < 2; ++i) {
        // The pair is centred: on a view 375 wide the buttons start at 117.5 and 187.5. Their
        // bottoms sit 7 points above the bar's.
        auto button = kitButton(*headNav_, {.frame = {i * 70.0 + (W - 140) / 2, headNav_->frame().height() - 7 - 29, 70, 29},
                                            .title = i == 0 ? "中Zarv" : "发现",
                                            .titleColor = i == 0 ? ui::Color::white(0.6) : ui::Color::white(), .size = 17});
        button->setTag(i);
        button->setAdjustsImageWhenHighlighted(false);
        button->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](ComTabBarController& self, ui::Control& control) {
                              self.pressTabbarButton(static_cast<ui::Button&>(control));
                          }));
        if (i == 0) {
            hint_ = QAVReadHintView::readHintViewWithTopLeftPoint({button->frame().width() - 18, -3});
            hint_->setAccessibilityIdentifier("circles.hookedTabHint");
            hint_->setNumberInt(0);
            hint_->setUserInteractionEnabled(false);
            button->addSubview(hint_);
        }
        btnArray_.push_back(button);
    }
    view()->addSubview(headNav_);

    fvc_ = env().homeRoutes().postListPage(int64_t{0}, int64_t{0}, PostListAttribute());
    // An empty page stands in when there is no post list, so the directory keeps index 1 and the
    // tags still match.
    if (!fvc_) fvc_ = std::make_shared<ui::ViewController>();
    mvc_ = std::make_shared<ComMainViewController>();
    setViewControllers({fvc_, mvc_});
    // The pages have to be set first, as this selects one by index. Starting with button 1 sends
    // no request to clear the dot.
    pressTabbarButton(*btnArray_[1]);
}

void ComTabBarController::viewWillAppear(bool animated) {
    ui::TabBarController::viewWillAppear(animated);
    if (headNav_) headNav_->changeStyle(kHeadNavigationStyleDark);
}

void ComTabBarController::pressTabbarButton(ui::Button& button) {
    for (const auto& b : btnArray_) b->setTitleColor(b.get() == &button ? ui::Color::white() : ui::Color::white(0.6));
    if (button.tag() == 0) {
        // The dots go once the server has marked the new posts seen, whether the tab is still
        // there or not (the main tab bar shows one too); a failure keeps them.
        env().network()->cleanZDNewSuccess(
            [owner = std::weak_ptr(environment())](int64_t, const std::string&, const fnd::Value&) {
                // The environment is held weakly, so a late reply does not keep it alive and posts
                // nothing once it has gone.
                if (auto environment = owner.lock())
                    environment->notifications().post(kMainTableBarViewControllerHint, fnd::Value(),
                                                      fnd::Value::dict({{"location", kCommunityTab}, {"number", 0}}));
            },
            nullptr);
    }
    setSelectedIndex(button.tag());
    // The bar shares its parent with the page views, so it is brought back above the page just
    // selected.
    if (headNav_) view()->bringSubviewToFront(headNav_);
}

// Ignores hints for other tabs. Only the sign of the number matters: 3 turns the dot on, 0 turns
// it off.
void ComTabBarController::changeFootHint(const fnd::Notification& notification) {
    if (!hint_ || intValueForKey(notification.userInfo, "location") != kCommunityTab) return;
    hint_->setIsCanPoint(intValueForKey(notification.userInfo, "number") > 0);
}

void ComTabBarController::btnLeft() {
    if (auto page = env().itemRoutes().searchPage(Routes::SearchScope::Topics)) push(page);
}

void ComTabBarController::btnRight() {
    // Without a login neither the message page nor the analytics event follows.
    if (!QAVLoginUtil::getLoginState()) return;
    if (auto centre = env().messageRoutes().messageCentre()) push(centre);
    VOZedorAnalytics::analyticsEventId(kMessagePageSelect,
                                       [](const fnd::Value& attributes) { attributes.set("进入来源", "社区首页进入"); });
}

void ComTabBarController::mainTabBarFirstSelect() {
    if (mvc_) mvc_->mainTabBarFirstSelect();
}

void ComTabBarController::mainTabBarSelectAgain() {
    if (auto page = std::dynamic_pointer_cast<MainTabBarPage>(fvc_)) page->mainTabBarSelectAgain();
    if (mvc_) mvc_->mainTabBarSelectAgain();
}

void ComTabBarController::push(const std::shared_ptr<ui::ViewController>& page) {
    // Outside a navigation controller the page is dropped.
    if (auto nav = navigationController()) pushOrReturn(*nav, page, true);
}

}  // namespace zarv
