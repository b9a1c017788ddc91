#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "Category/ColorHex.h"
#include "Core/HeadNavigationView.h"
#include "Core/QAVBaseViewController.h"
#include "UIDriver.h"
#include "Core/ProgressOverlayIndicatorView.h"
#include "Core/AppEnvironment.h"
#include "Core/Routes.h"
#include "Core/RouteTables.h"
#include "Widgets/EmptyState.h"
#include "ZarvTest.h"
#include "foundation/LogCapture.h"
#include "services/Analytics.h"
#include "ui/Animation.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Window.h"

namespace zarv {
namespace {

using test::ZarvTest;
using test::isNotShown;
using test::isShown;
using namespace std::chrono_literals;

class NoticePage : public QAVBaseViewController {};

std::vector<std::shared_ptr<ui::ProgressHUD>> overlays(const std::shared_ptr<ui::View>& root) {
    std::vector<std::shared_ptr<ui::ProgressHUD>> out;
    for (auto& v : root->subviews())
        if (auto hud = std::dynamic_pointer_cast<ui::ProgressHUD>(v)) out.push_back(hud);
    return out;
}

// The bar at the head of a page's view.
std::shared_ptr<HeadNavigationView> barOf(const std::shared_ptr<ui::View>& root) {
    auto bars = test::findAll<HeadNavigationView>(root);
    return bars.empty() ? nullptr : bars.front();
}

std::shared_ptr<ui::Label> labelShowing(const std::shared_ptr<ui::View>& root, const std::string& text) {
    return std::dynamic_pointer_cast<ui::Label>(test::findViewByText(root, text));
}

// The loading animation of the empty-content view: the image view that runs frames.
std::shared_ptr<ui::ImageView> loadingAnimation(const std::shared_ptr<ui::View>& root) {
    for (auto& image : test::findAll<ui::ImageView>(root))
        if (!image->animationImages().empty()) return image;
    return nullptr;
}

bool loadingShown(const std::shared_ptr<ui::View>& root) {
    auto image = loadingAnimation(root);
    return image && image->isAnimating() && test::isVisible(*image);
}

std::string indicatorOf(const ui::ProgressHUD& hud) {
    auto custom = hud.customView();
    if (std::dynamic_pointer_cast<ProgressOverlayIndicatorView>(custom)) return "spinner";
    if (auto image = std::dynamic_pointer_cast<ui::ImageView>(custom); image && image->image())
        return image->image()->name();
    return "";
}

class BasePageTest : public ZarvTest {
protected:
    void SetUp() override {
        ZarvTest::SetUp();
        // Made in the test's environment, which the process state's reset has just put in place.
        page = std::make_shared<NoticePage>();
        nav = std::make_shared<ui::NavigationController>(page);
        nav->setNavigationBarHidden(true);
        window = ui::Window::create();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        test::finishAnimations();
    }
    void TearDown() override {
        page.reset();
        nav.reset();
        window.reset();
        ZarvTest::TearDown();
    }
    std::shared_ptr<NoticePage> page;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<ui::Window> window;
};

TEST_F(BasePageTest, FrameBarAndPageViews) {
    auto root = page->view();
    EXPECT_EQ(root->frame().size, (ui::Size{375, 667}));
    EXPECT_EQ(root->backgroundColor(), ui::Color::rgba(240 / 255.0, 239 / 255.0, 239 / 255.0));
    auto bar = barOf(root);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->superview(), root);
    EXPECT_EQ(bar->myStyle(), 0);
    // A tap on the page leaves the bar where it is until the page allows hiding it.
    test::tap(root);
    EXPECT_DOUBLE_EQ(bar->frame().y(), 0);
    EXPECT_DOUBLE_EQ(bar->alpha(), 1);

    // Two pages of one class report under one name; each end follows its begin.
    auto second = std::make_shared<NoticePage>();
    nav->pushViewController(second, false);
    test::finishAnimations();
    nav->popViewController(false);
    test::finishAnimations();
    std::vector<std::pair<svc::Analytics::CallKind, std::string>> seen;
    for (auto& c : svc::Analytics::shared().calls()) seen.emplace_back(c.kind, c.name);
    using K = svc::Analytics::CallKind;
    EXPECT_EQ(seen, (std::vector<std::pair<K, std::string>>{{K::PageBegin, "NoticePage"},
                                                              {K::PageEnd, "NoticePage"},
                                                              {K::PageBegin, "NoticePage"},
                                                              {K::PageEnd, "NoticePage"},
                                                              {K::PageBegin, "NoticePage"}}));
    fnd::LogCapture log;
    page->didReceiveMemoryWarning();
    EXPECT_TRUE(log.contains("didReceiveMemoryWarning : ----------NoticePage--------"));
    second.reset();
    EXPECT_TRUE(log.contains("NoticePage dealloc"));
}

// A style stored on the bar changes nothing at once; the page's next appearance applies it.
TEST_F(BasePageTest, TheBarsStoredStyleComesBackAtTheNextAppearance) {
    auto bar = barOf(page->view());
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->titleLab()->textColor(), ui::Color::white());
    bar->setMyStyle(kHeadNavigationStyleLight);
    EXPECT_EQ(bar->titleLab()->textColor(), ui::Color::white());
    nav->pushViewController(std::make_shared<NoticePage>(), false);
    test::finishAnimations();
    nav->popViewController(false);
    test::finishAnimations();
    EXPECT_EQ(bar->titleLab()->textColor(), rgb(71, 71, 71));
    EXPECT_EQ(bar->backgroundColor(), rgb(246, 246, 246));
}

TEST_F(BasePageTest, EmptyContentViewLoadsAndRestoresItsTitle) {
    // While the view is hidden, only the animation is made: nothing shows.
    auto root = page->view();
    page->setNoMessageViewTitle("还没有消息", "去别处看看");
    page->setWaitViewLoading(true);
    EXPECT_TRUE(isNotShown(root, "还没有消息"));
    EXPECT_TRUE(isNotShown(root, "去别处看看"));
    auto loading = loadingAnimation(root);
    ASSERT_TRUE(loading);
    EXPECT_FALSE(loading->isAnimating());
    auto empty = loading->superview();
    EXPECT_EQ(root->subviews().front(), empty);
    EXPECT_EQ(empty->frame(), ui::Rect(0, (667 - 150) / 2.0, 375, 150));
    EXPECT_EQ(loading->frame(), ui::Rect(375 / 2.0 - 11, 30, 22, 22));
    EXPECT_EQ(loading->animationImages().size(), 8u);
    EXPECT_DOUBLE_EQ(loading->animationDuration(), 0.25);

    empty->setHidden(false);
    page->setWaitViewLoading(true);
    EXPECT_EQ(test::shownTexts(root), std::vector<std::string>{"努力获取中"});
    EXPECT_EQ(labelShowing(root, "努力获取中")->font(), ui::Font::systemFont(16));
    EXPECT_TRUE(loadingShown(root));

    page->setNoMessageViewTitle("加载完成", "没有更多");
    page->setWaitViewLoading(false);
    EXPECT_EQ(test::shownTexts(root), (std::vector<std::string>{"加载完成", "没有更多"}));
    EXPECT_EQ(labelShowing(root, "加载完成")->font(), ui::Font::boldSystemFont(19));
    EXPECT_EQ(labelShowing(root, "加载完成")->textColor(), ui::Color::white(23 / 255.0));
    EXPECT_FALSE(loadingAnimation(root)->isAnimating());
    EXPECT_FALSE(loadingShown(root));
}

TEST_F(BasePageTest, EmptyStateShowsItsWaitingTextsInTheLookAsked) {
    struct Case {
        EmptyState::Look look;
        std::string title;
        ui::Font font;
        bool animating;
    };
    const Case cases[] = {
        {EmptyState::Look::Spinner, "努力获取中", ui::Font::systemFont(16), true},
        {EmptyState::Look::Settled, "搜索相关信息", ui::Font::boldSystemFont(19), false},
        {EmptyState::Look::Plain, "搜索相关信息", ui::Font::systemFont(19), false},
    };
    for (const auto& c : cases) {
        auto shown = std::make_shared<NoticePage>();
        nav->pushViewController(shown, false);
        EmptyState state(fnd::weakSelfAs<QAVBaseViewController>(shown.get()),
                         {.waiting = {"搜索相关信息", "正在搜索相关帖子"}, .look = c.look});
        state.begin();
        auto root = shown->view();
        auto title = labelShowing(root, c.title);
        ASSERT_TRUE(title) << c.title;
        EXPECT_EQ(title->font(), c.font) << c.title;
        EXPECT_EQ(loadingShown(root), c.animating) << c.title;
        // Once a load came back with nothing, the waiting texts stay and the animation stops.
        state.loaded(true);
        EXPECT_TRUE(isShown(root, "搜索相关信息"));
        EXPECT_TRUE(isShown(root, "正在搜索相关帖子"));
        EXPECT_FALSE(loadingShown(root));
        nav->popViewController(false);
    }
}

TEST_F(BasePageTest, EmptyStateFollowsLoadsFailuresAndRemovals) {
    EmptyState state(fnd::weakSelfAs<QAVBaseViewController>(page.get()),
                     {.empty = {"无相关信息", "没有搜索到相关帖子"}, .failed = {"没有相关信息", "稍后再试"}});
    // No waiting texts: no view before a load, and a failure says its texts only once there is one.
    auto root = page->view();
    state.begin();
    EXPECT_TRUE(test::shownTexts(root).empty());
    EXPECT_FALSE(loadingAnimation(root));
    state.loaded(false);
    EXPECT_TRUE(test::shownTexts(root).empty());
    EXPECT_FALSE(loadingAnimation(root));
    state.loaded(true);
    EXPECT_EQ(test::shownTexts(root), (std::vector<std::string>{"无相关信息", "没有搜索到相关帖子"}));
    state.failed();
    EXPECT_EQ(test::shownTexts(root), (std::vector<std::string>{"没有相关信息", "稍后再试"}));

    // Rows put back and taken out again: the view follows.
    state.changed(false);
    EXPECT_TRUE(isNotShown(root, "没有相关信息"));
    state.changed(true);
    EXPECT_TRUE(isShown(root, "没有相关信息"));
    state.loaded(false);
    EXPECT_TRUE(isNotShown(root, "没有相关信息"));

    // The page gone, the state does nothing.
    auto gone = std::make_shared<NoticePage>();
    EmptyState orphan(fnd::weakSelfAs<QAVBaseViewController>(gone.get()), {.waiting = {"无相关信息", ""}});
    gone.reset();
    orphan.begin();
    orphan.loaded(true);
    orphan.failed();
    orphan.changed(true);
}

TEST_F(BasePageTest, TransientMessagesLeaveAfterOneAndAHalfSeconds) {
    auto root = page->view();
    page->showProgressViewWithText("网络错误");
    advance(500ms);
    page->showProgressViewWithText("已保存", kProgressSuccess);
    page->showProgressViewWithText("加载中", 7);
    auto shown = overlays(root);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(indicatorOf(*shown[0]), "HUDError");
    EXPECT_EQ(indicatorOf(*shown[1]), "HUDSuccess");
    EXPECT_EQ(indicatorOf(*shown[2]), "spinner");
    EXPECT_EQ(shown[0]->labelText(), "网络错误");
    EXPECT_EQ(shown[0]->style(), ui::ProgressHUD::Style::Light);

    advance(1000ms);  // 1.5 s after the first
    EXPECT_FALSE(shown[0]->isShowing());
    EXPECT_TRUE(shown[1]->isShowing());
    advance(500ms);
    EXPECT_FALSE(shown[1]->isShowing());
    advance(1s);
    EXPECT_TRUE(overlays(root).empty());
}

TEST_F(BasePageTest, PersistentProgressViewAppearsOnce) {
    auto root = page->view();
    page->insertProgressViewForText("上传中");
    page->insertProgressViewForText("上传中 50%");
    page->editProgressViewForText("上传中 80%");
    ASSERT_EQ(overlays(root).size(), 1u);
    auto progress = overlays(root).front();
    EXPECT_EQ(test::shownHUDTexts(root), std::vector<std::string>{"上传中 80%"});
    EXPECT_EQ(indicatorOf(*progress), "spinner");

    page->editProgressViewForText("失败", kProgressError);
    EXPECT_EQ(indicatorOf(*progress), "HUDError");
    page->editProgressViewForText("仍失败", 0);  // other codes keep the indicator
    EXPECT_EQ(indicatorOf(*progress), "HUDError");
    EXPECT_EQ(overlays(root).size(), 1u);

    bool done = false;
    page->removeProgressViewForAfterDelay(2, [&] { done = true; });
    advance(1999ms);
    EXPECT_EQ(test::shownHUDTexts(root), std::vector<std::string>{"仍失败"});
    advance(1ms);
    EXPECT_TRUE(done);
    EXPECT_TRUE(test::shownHUDTexts(root).empty());
    advance(1s);
    EXPECT_TRUE(overlays(root).empty());

    // Without a progress view the completion still runs; a code 0 edit makes one with a spinner.
    done = false;
    page->removeProgressViewForAfterDelay(0.5, [&] { done = true; });
    advance(500ms);
    EXPECT_TRUE(done);
    page->editProgressViewForText("重新上传", 0);
    EXPECT_EQ(test::shownHUDTexts(root), std::vector<std::string>{"重新上传"});
    ASSERT_EQ(overlays(root).size(), 1u);
    EXPECT_NE(overlays(root).front(), progress);
    EXPECT_EQ(indicatorOf(*overlays(root).front()), "spinner");
}

TEST_F(BasePageTest, TapTogglesTheBarWhenAllowed) {
    auto bar = barOf(page->view());
    test::tap(page->view());  // not allowed yet
    EXPECT_DOUBLE_EQ(bar->frame().y(), 0);
    page->setCanHiddenHeadNav(true);
    test::tap(page->view());  // showing: hide
    EXPECT_DOUBLE_EQ(bar->frame().y(), -65);
    EXPECT_DOUBLE_EQ(bar->alpha(), 0);
    page->setupHeadViewUI();  // hidden: show, and hide again 3 s later
    EXPECT_DOUBLE_EQ(bar->frame().y(), 0);
    EXPECT_DOUBLE_EQ(bar->alpha(), 1);
    advance(2900ms);
    EXPECT_DOUBLE_EQ(bar->frame().y(), 0);
    advance(100ms);
    EXPECT_DOUBLE_EQ(bar->frame().y(), -65);
    EXPECT_DOUBLE_EQ(bar->alpha(), 0);

    // Hiding by a tap ends the pending slide-away: a bar shown again stays its full 3 s.
    page->setupHeadViewUI();
    advance(1s);
    test::tap(page->view());
    EXPECT_DOUBLE_EQ(bar->frame().y(), -65);
    test::tap(page->view());
    advance(2s);
    EXPECT_DOUBLE_EQ(bar->frame().y(), 0);
    advance(1s);
    EXPECT_DOUBLE_EQ(bar->frame().y(), -65);
}

// A tab page pushes on the navigation around the main tab bar; without a tab bar, on its own.
TEST_F(BasePageTest, TabBarPushesGoToTheTabBarsNavigationOrElseThePagesOwn) {
    // The shell's answer, in the environment the page was made in: no tab bar yet.
    std::shared_ptr<ui::NavigationController> tabNav;
    auto routes = std::make_shared<RouteTables>(page->env().routes());
    routes->shell.tabBarNavigation = [&tabNav] { return tabNav; };
    page->env().setRoutes(routes);

    page->pushOnTabBar(nullptr);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    auto own = std::make_shared<NoticePage>();
    page->pushOnTabBar(own);
    test::finishAnimations();
    EXPECT_EQ(nav->topViewController(), own);
    EXPECT_EQ(page->tabBarNavigation(), nav);

    tabNav = std::make_shared<ui::NavigationController>(std::make_shared<NoticePage>());
    auto onTabBar = std::make_shared<NoticePage>();
    page->pushOnTabBar(onTabBar);
    test::finishAnimations();
    EXPECT_EQ(tabNav->topViewController(), onTabBar);
    EXPECT_EQ(nav->topViewController(), own);
    EXPECT_EQ(page->tabBarNavigation(), tabNav);
}

// The light bar set up in one call: its look and title, the page's background when given; or
// hidden, for a page that draws a head of its own.
TEST_F(BasePageTest, LightBarTakesItsTitleAndBackgroundOrHides) {
    const ui::Color pageGrey = page->view()->backgroundColor();
    struct Case {
        std::string title;
        std::optional<ui::Color> background;
        bool hide;
    };
    for (const Case& c : {Case{"售后服务", ui::Color::white(), false}, Case{"评价", std::nullopt, false},
                          Case{"", std::nullopt, true}}) {
        auto shown = std::make_shared<NoticePage>();
        shown->view();
        auto bar = barOf(shown->view());
        ASSERT_TRUE(bar);
        if (c.hide) shown->hideLightBar();
        else EXPECT_EQ(shown->setupLightBar(c.title, c.background), bar);
        const ui::Color lightGrey = ui::Color::rgba(246 / 255.0, 246 / 255.0, 246 / 255.0);
        EXPECT_EQ(bar->myStyle(), kHeadNavigationStyleLight) << c.title;
        EXPECT_EQ(bar->backgroundColor(), lightGrey) << c.title;
        if (c.hide) EXPECT_TRUE(test::shownTexts(shown->view()).empty());
        else EXPECT_TRUE(isShown(shown->view(), c.title));
        EXPECT_EQ(bar->isHidden(), c.hide) << c.title;
        EXPECT_EQ(shown->view()->backgroundColor(), c.background.value_or(pageGrey)) << c.title;
        // The look holds when the page comes on screen.
        nav->pushViewController(shown, false);
        test::finishAnimations();
        EXPECT_EQ(bar->backgroundColor(), lightGrey) << c.title;
        nav->popViewController(false);
        test::finishAnimations();
    }
}

// Work a page schedules ends with the page, also work that does not reach the page itself.
TEST_F(BasePageTest, DelayedAndRepeatingWorkEndsWithThePage) {
    int delayed = 0, repeated = 0;
    auto other = std::make_shared<NoticePage>();
    other->after(2s, [&] { ++delayed; });
    other->every(1s, [&] { ++repeated; });
    advance(1s);
    EXPECT_EQ(repeated, 1);
    std::weak_ptr<NoticePage> weak = other;
    other.reset();
    EXPECT_TRUE(weak.expired());
    advance(5s);
    EXPECT_EQ(delayed, 0);
    EXPECT_EQ(repeated, 1);
}

}  // namespace
}  // namespace zarv
