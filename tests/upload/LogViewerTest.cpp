/*
 * Drives the log page inside a real window and navigation stack, and compares what it shows with
 * what QAVLogUtils holds on disk. A case writes log entries first, then opens the page, because
 * the page takes its text when it is built up. Tapping the clear button is checked by its effects:
 * the log file is gone, the log reads as empty and the page has left the stack.
 */
#include <gmock/gmock.h>

#include <filesystem>

#include "Core/LogViewController.h"
#include "Category/QAVLogUtils.h"
#include "UIDriver.h"
#include "ZarvTest.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using ::testing::HasSubstr;

class LogViewerTest : public ZarvTest {
protected:
    void SetUp() override {
        ZarvTest::SetUp();
        window = ui::Window::create();
        nav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        nav->setNavigationBarHidden(true);  // pages draw their own bar, as in the app
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        nav.reset();
        window.reset();
        ZarvTest::TearDown();
    }
    // Runs the push animation to its end before returning, so that frames and visibility can be
    // checked at once.
    std::shared_ptr<LogViewController> open() {
        auto page = std::make_shared<LogViewController>();
        nav->pushViewController(page, true);
        finishAnimations();
        return page;
    }
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(LogViewerTest, ShowsTheLogLinesAndClearsThem) {
    // The number is appended to the text and the entry closed with "---", so this call is expected
    // back as "...mid:42---".
    QAVLogUtils::addLogContent("allinOne接口调用成功...mid:", 42);
    QAVLogUtils::addLogContentAndDictionary("发送视频帖子请求 topic/video 参数为", fnd::Value::dict({{"des", "100%"}}));
    auto page = open();

    auto text = findById<ui::TextView>(page->view(), "log.text");
    ASSERT_TRUE(text);
    EXPECT_TRUE(isVisible(*text));
    // The text fills what is left under the 65 points of the page's own bar: 667 - 65 = 602 high.
    EXPECT_EQ(text->frame(), (ui::Rect{0, 65, 375, 667 - 65}));
    EXPECT_EQ(text->text(), QAVLogUtils::loadLogContent());
    EXPECT_THAT(text->text(), HasSubstr("allinOne接口调用成功...mid:42---"));
    EXPECT_THAT(text->text(), HasSubstr("发送视频帖子请求 topic/video 参数为des=100%,---"));
    // What is written later is not shown: the page reads the log once.
    QAVLogUtils::addLogContent("later");
    EXPECT_THAT(text->text(), ::testing::Not(HasSubstr("later")));

    ASSERT_TRUE(tapText(window, "清楚输出"));
    finishAnimations();
    EXPECT_FALSE(std::filesystem::exists(QAVLogUtils::logPath()));
    EXPECT_EQ(QAVLogUtils::loadLogContent(), "");
    // One controller left is the root that SetUp() made, so clearing also popped the page.
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(LogViewerTest, WithoutALogShowsNothingAndClearingIsHarmless) {
    auto page = open();
    EXPECT_EQ(findById<ui::TextView>(page->view(), "log.text")->text(), "");
    ASSERT_TRUE(tapText(window, "清楚输出"));
    finishAnimations();
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(QAVLogUtils::loadLogContent(), "");
}

}  // namespace
}  // namespace zarv::test
