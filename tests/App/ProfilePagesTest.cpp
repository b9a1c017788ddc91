/*
 * Opens another user's page on a navigation stack against the demo server, then covers it,
 * uncovers it and leaves it, counting the page's requests on the way.
 */
#include <gtest/gtest.h>

#include "AppTest.h"
#include "ui/Window.h"
#include "Profile/TadeViewController.h"
#include "UIDriver.h"
#include "ui/NavigationController.h"

namespace zarv::test {
namespace {

class ProfilePagesTest : public AppTest {
protected:
    void TearDown() override {
        nav.reset();
        AppTest::TearDown();
    }
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(ProfilePagesTest, AnotherUsersPageLoadsThatUserOnceAndIsTitledWithTheNick) {
    storeUser(7);
    nav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    nav->setNavigationBarHidden(true);  // as the app's stack: pages draw their own bars
    window()->setRootViewController(nav);
    auto page = std::make_shared<TadeViewController>();
    page->setUidNum(1004);
    nav->pushViewController(page, false);
    finishAnimations();
    // The nick appears only after the answer is shown, so waiting for it also waits for the
    // request.
    runUntil([&] { return bool(findViewByText(page->view(), "露营老周")); });
    EXPECT_EQ(server.lastRequest("user/hisPage.json")->param("touid"), "1004");
    EXPECT_TRUE(isShown(page->view(), "露营老周"));

    // Shown again after a page on top went: the page keeps what it has.
    runUntil([&] { return sent().unanswered() == 0; });
    // The count is taken once nothing is unanswered, so a late first load cannot pass for a
    // reload.
    const size_t before = sentCount("user/hisPage.json");
    nav->pushViewController(std::make_shared<ui::ViewController>(), false);
    finishAnimations();
    nav->popViewController(false);
    finishAnimations();
    runUntilIdle();
    EXPECT_EQ(sentCount("user/hisPage.json"), before);
    // With the navigation bar hidden, the way back is the page's own button, and it must lead to
    // the root page.
    ASSERT_TRUE(tap(findById<ui::Button>(page->view(), "nav.back")));
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), nav->viewControllers().front());
}

}  // namespace
}  // namespace zarv::test
