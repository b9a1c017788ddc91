#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "App/AppDelegate.h"
#include "AppTest.h"
#include "Core/QAVBaseViewController.h"
#include "UIDriver.h"
#include "foundation/Value.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"

namespace zarv::test {
namespace {

class UnloadableRecordLinkTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        markFirstRunDone();
        launch();
        passSplash();
    }
    // The page on top once it shows text, and what it shows then.
    std::vector<std::string> topPageShowing(const std::string& text) {
        auto nav = delegate->navigationController();
        runUntil([&] { return nav->viewControllers().size() > 1 && isShown(nav->topViewController()->view(), text); });
        runUntilAnswered();
        finishAnimations();
        return shownTexts(nav->topViewController()->view());
    }
};

// A link to a record the demo does not hold opens its page, which says what the server said and
// nothing else: no blank goods page, no item marked hooked with 0 posts and 0 goods.
TEST_F(UnloadableRecordLinkTest, ALinkToARecordTheServerLacksOpensAPageThatSaysSo) {
    struct Case {
        const char* url;
        std::vector<std::string> shows;
    };
    for (const Case& c : {Case{"zarvdl://open?type=6&item=99999", {"商品不存在"}},
                          Case{"zarvdl://open?type=8&item=99999", {"物品", "物品不存在"}}}) {
        SCOPED_TRACE(c.url);
        newOverlayTexts();
        app().simulateOpenURL(c.url);
        EXPECT_EQ(topPageShowing(c.shows.back()), c.shows);
        EXPECT_EQ(newOverlayTexts(), std::vector<std::string>{c.shows.back()});
    }
}

// A push for a post the demo does not hold, tapped from the background: the post page says so, with
// no reply box under a post that is not there.
TEST_F(UnloadableRecordLinkTest, APushForAPostTheServerLacksOpensAPageThatSaysSo) {
    app().simulateResignActive();
    app().simulateEnterBackground();
    delegate->notificationAction(fnd::Value::dict({{"f", 4}, {"c", 99999}}), app());
    app().simulateEnterForeground();
    app().simulateBecomeActive();
    EXPECT_EQ(topPageShowing("帖子不存在"), std::vector<std::string>{"帖子不存在"});
    EXPECT_EQ(lastSent("topic/info.json")->param("tid"), "99999");
}

}  // namespace
}  // namespace zarv::test
